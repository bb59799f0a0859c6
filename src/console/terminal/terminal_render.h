// Turns console frames into the bytes that bring a terminal from what it
// shows to the frame, at the fewest bytes it can find: only changed cells,
// each through the code page 437 table into the terminal's character set,
// every cursor move and gap chosen by its cost, blank runs erased and
// repeated characters repeated where the terminal can. Pure: the bytes go
// to a string.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_host.h"

struct TerminalCharset;

struct RenderProfile {
  bool Mono = false;           // attributes as on a monochrome display
  bool BrightViaBold = false;  // only 8 colours: bright foregrounds as bold
  bool LinuxConsole = false;   // cursor shapes through ESC [ ? n c
  bool Bce = false;            // erasing fills with the current background (terminfo bce)
  bool Ech = false;            // erases cells in place, ESC [ n X (terminfo ech)
  bool Rep = false;            // repeats the character just written, ESC [ n b (terminfo rep)
  // Writing the last column of the last row scrolls the screen: automatic
  // margins without the pending wrap (terminfo am without xenl).
  bool LastCellScrolls = false;
  // A character set other than UTF-8; null: the page's UTF-8 table.
  const TerminalCharset* Charset = nullptr;
  bool operator==(const RenderProfile&) const = default;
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
  // Each cell as the terminal shows it: the glyph's code << 16 | the pen.
  uint32_t Shown[ScreenCols * ScreenRows] = {};
  int Row = 0, Col = 0;  // where the terminal's cursor stands; 0 when unknown
  bool PenKnown = false;
  Pen Current;
  int CursorVisible = -1;  // -1 unknown
  int CursorBlock = -1;    // -1 unknown
  bool LinesOn = false;    // the line-drawing set is switched on
  // The page's cells as last drawn: rows that are the same again are
  // passed over without a look at their cells.
  bool DrawnKnown = false;
  uint8_t Drawn[ScreenBytes] = {};
  // How each attribute looks, worked out once for the profile in use.
  bool LooksKnown = false;
  RenderProfile LooksFor;
  uint16_t Looks[256] = {};
};

// Appends the bytes that turn the terminal into frame. A frame after a
// forgotten screen clears it once, in the page's own background.
void RenderFrame(RenderState& state, const RenderProfile& profile, const ConsoleFrame& frame,
                 std::string& out);

// Forgets what the terminal shows: the next frame clears it and is drawn
// whole.
void ForgetScreen(RenderState& state);

// Appends the notice shown while the terminal is smaller than the page.
void RenderTooSmall(RenderState& state, int cols, int rows, std::string& out);

// The notice's text.
extern const char* const TooSmallNotice;
