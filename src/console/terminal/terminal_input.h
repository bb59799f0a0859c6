// Turns the bytes a terminal sends into the console's events: keys with
// their PC character or scan code, mouse reports (xterm's SGR form,
// rxvt-unicode's decimal form and the old X10 bytes), and Ctrl-C as Break. Pure: the caller feeds
// bytes and says what time it is, so the lone-Esc timing is testable without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console_host.h"

struct TerminalCharset;

// One escape sequence a key sends, and what the console gets for it.
struct KeySequence {
  std::string Bytes;
  uint8_t Char;
  uint8_t Scan;
};

struct InputDecoder {
  // Looked up before the generic forms: the terminal's own (from terminfo)
  // and the common VT/xterm/Linux ones, sorted by their bytes so that a key
  // is found without a look at every sequence; where two send the same
  // bytes the terminal's own counts.
  std::vector<KeySequence> Keys;
  size_t LongestKey = 0;      // the bytes of the longest sequence in Keys
  int EscDelayMs = 25;        // how long a lone Esc waits for a sequence's rest
  int SequenceDelayMs = 200;  // how long a begun sequence waits for its rest
  std::string Pending;        // bytes not decoded yet
  int64_t LastByteMs = 0;     // when the latest bytes came
  int HeldButtons = 0;        // mouse buttons down, in the driver's bits
  // A character set other than UTF-8: a byte from 80h up is one character.
  const TerminalCharset* Charset = nullptr;
};

// A decoder that knows terminfoKeys and the common sequences.
InputDecoder MakeInputDecoder(std::vector<KeySequence> terminfoKeys, int escDelayMs);

// The key sequences of a terminal, asked of lookup by terminfo capability
// name (lookup answers null for a missing one).
std::vector<KeySequence> TerminfoKeySequences(const char* (*lookup)(const char* capName));

void FeedInput(InputDecoder& d, const char* bytes, size_t count, int64_t nowMs);

// The next event, when the bytes so far make one. Presses (or releases) of
// several buttons that follow one another in the bytes so far make one
// event, the buttons as they are after the last. Unknown sequences and
// characters outside the PC set are swallowed on the way. False when nothing
// is complete yet: InputWaitMs says how long to wait for more bytes before a
// partial sequence is settled (a lone Esc becomes the Esc key, anything else
// is dropped).
bool DecodeInput(InputDecoder& d, int64_t nowMs, HostEvent& event);

// Milliseconds until DecodeInput settles the pending bytes; -1 when none wait.
int InputWaitMs(const InputDecoder& d, int64_t nowMs);

// True when bytes hold a cursor position report (ESC [ row ; col R), the
// answer that marks the end of input still on its way at shutdown.
bool ContainsCursorReport(const std::string& bytes);
