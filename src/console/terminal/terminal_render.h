// Turns console frames into the bytes that bring a terminal from what it
// shows to the frame: only changed cells, each through the code page 437
// table, with SGR colours and the cursor. Pure: the bytes go to a string.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_host.h"

struct TerminalCharset;

struct RenderProfile {
  bool Mono = false;           // attributes as on a monochrome display
  bool BrightViaBold = false;  // only 8 colours: bright foregrounds as bold
  bool LinuxConsole = false;   // cursor shapes through ESC [ ? n c
  // A character set other than UTF-8; null: the page's UTF-8 table.
  const TerminalCharset* Charset = nullptr;
};

// How one attribute looks on the terminal.
struct Pen {
  int Fg = -1;  // ANSI colour 0-15, -1 for the terminal's own
  int Bg = -1;  // ANSI colour 0-7, -1 for the terminal's own
  bool Bold = false;
  bool Underline = false;
  bool Blink = false;
  bool Reverse = false;
  bool Invisible = false;  // drawn as a blank
  bool operator==(const Pen&) const = default;
};

Pen PenFor(uint8_t attribute, const RenderProfile& profile);

// The ANSI colour of a PC colour: red and blue swap places.
int AnsiColor(int pcColor);

// What the terminal shows, as far as this renderer has put it there.
struct RenderState {
  bool PageKnown = false;
  uint8_t Sent[ScreenBytes] = {};
  int Row = 0, Col = 0;  // where the terminal's cursor stands; 0 when unknown
  bool PenKnown = false;
  Pen Current;
  int CursorVisible = -1;  // -1 unknown
  int CursorBlock = -1;    // -1 unknown
  bool LinesOn = false;    // the line-drawing set is switched on
};

// Appends the bytes that turn the terminal into frame.
void RenderFrame(RenderState& state, const RenderProfile& profile, const ConsoleFrame& frame,
                 std::string& out);

// Appends a clear screen; the next frame is drawn whole.
void RenderClear(RenderState& state, std::string& out);

// Appends the notice shown while the terminal is smaller than the page.
void RenderTooSmall(RenderState& state, int cols, int rows, std::string& out);

// The notice's text.
extern const char* const TooSmallNotice;
