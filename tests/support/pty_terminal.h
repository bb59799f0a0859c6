// A program run in a pseudo-terminal whose output is decoded by libvterm, so
// end-to-end tests can read the screen a user would see, cell by cell, and
// type keys and mouse reports the way a terminal sends them.
//
// Positions are screen columns and rows counted from 1, like the page.
// Every wait pumps the program's output into the emulator and gives up at a
// deadline; none of them is a timing test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace pty {

using Millis = std::chrono::milliseconds;

// Generous by design: the sanitizer build runs several of these at once.
constexpr Millis DefaultWait{10000};

struct LaunchOptions {
  std::string Program;            // path of the executable
  std::vector<std::string> Args;  // argv[1..]
  // The whole environment of the child, "NAME=value" each; nothing else is
  // inherited. CleanEnvironment builds the usual one.
  std::vector<std::string> Env;
  int Cols = 80;
  int Rows = 25;
  std::string WorkDir;  // the child's working directory; unchanged when empty
  // false: the emulator reads single bytes; libvterm knows no ISO-8859-1, so
  // a letter from A0h up shows as its ASCII namesake (E9h as 'i').
  bool Utf8 = true;
};

// TERM, QEL, HOME, PATH and LANG for a child that should see a plain
// xterm-256color in UTF-8; NO_COLOR added when noColor.
std::vector<std::string> CleanEnvironment(const std::string& settingsDir,
                                          const std::string& homeDir, bool noColor = false,
                                          const std::string& term = "xterm-256color");

// The terminal modes a program can leave switched on, as the emulator saw
// them last.
struct TerminalModes {
  bool AltScreen = false;
  bool CursorVisible = true;
  int Mouse = 0;  // VTERM_PROP_MOUSE: 0 none, 1 click, 2 drag, 3 move
  int CursorShape = 0;
};

struct Terminal {
  pid_t Pid = -1;
  int Master = -1;
  VTerm* Vt = nullptr;
  VTermScreen* Screen = nullptr;
  int Cols = 80;
  int Rows = 25;
  TerminalModes Modes;
  // Every byte the program wrote, and a running count a measurement resets.
  std::string Output;
  size_t OutputCount = 0;
  // Exit state, once the child has been reaped.
  bool Exited = false;
  int WaitStatus = 0;
  bool MasterClosed = false;

  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  // Kills a child that is still running (by its pid) and frees everything.
  ~Terminal();
};

// Starts the program on a new pseudo-terminal of the given size. On failure
// returns false and says why in error. The child dumps no core.
bool Launch(Terminal& term, const LaunchOptions& options, std::string& error);

// Gives the terminal a new size, as a user dragging the window would: the
// emulator is resized and the program gets SIGWINCH.
void Resize(Terminal& term, int cols, int rows);

// --- input -----------------------------------------------------------------

// Writes raw bytes to the program, as typed.
void Send(Terminal& term, std::string_view bytes);

enum class Key {
  Esc,
  Enter,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  F1
};
// Sends the bytes a terminal sends for key in the modes the program has set
// (for instance ESC O A for Up in application cursor mode).
void Press(Terminal& term, Key key);

// SGR (1006) mouse reports; col and row from 1. button: 0 left, 1 middle,
// 2 right.
void MousePress(Terminal& term, int col, int row, int button = 0);
void MouseRelease(Terminal& term, int col, int row, int button = 0);
void MouseMove(Terminal& term, int col, int row);  // motion, no button
void MouseClick(Terminal& term, int col, int row, int button = 0);

// --- output and waiting ----------------------------------------------------

// Reads whatever the program has written so far without waiting.
void Pump(Terminal& term);

// Pumps until check() holds or the deadline passes; returns check()'s last
// answer. The check is asked after every piece of output and at least every
// 50 ms.
bool WaitUntil(Terminal& term, const std::function<bool()>& check, Millis deadline = DefaultWait);

// A check that the text (UTF-8) stands at col, row.
std::function<bool()> ShowsText(const Terminal& term, int col, int row, std::string text);

// Pumps until the text (UTF-8) stands at col, row, or the deadline passes.
bool WaitForText(Terminal& term, int col, int row, std::string_view text,
                 Millis deadline = DefaultWait);

// Like WaitUntil, but the check must also hold once the program has gone
// quiet: the frame that made it true has then arrived whole, so the cells
// around it can be read. Use it before looking at more than the checked cells.
bool WaitSettled(Terminal& term, const std::function<bool()>& check, Millis deadline = DefaultWait,
                 Millis quiet = Millis{150});

// Pumps until the program has written nothing for quiet, or the deadline
// passes; returns true when the screen came to rest.
bool WaitStable(Terminal& term, Millis quiet = Millis{300}, Millis deadline = DefaultWait);

// Pumps until the program has ended; returns false at the deadline. The
// program's output up to its end has then all been decoded.
bool WaitExit(Terminal& term, Millis deadline = DefaultWait);
// Reads the program's output without passing it to the emulator (so nothing
// answers the program) until it holds needle; false at the deadline. What
// was read is kept in bytes; Feed passes it to the emulator afterwards.
bool ReadRawUntil(Terminal& term, std::string_view needle, std::string& bytes,
                  Millis deadline = DefaultWait);
void Feed(Terminal& term, const std::string& bytes);

// Waits for the program to end without reading any of its output (a
// terminal that has stopped reading); false at the deadline.
bool WaitExitUnread(Terminal& term, Millis deadline = DefaultWait);

// After WaitExit: the exit status, or -1 when the program died by a signal.
int ExitStatus(const Terminal& term);
// After WaitExit: the signal that ended it, 0 for a normal exit.
int ExitSignal(const Terminal& term);

// --- reading the screen ----------------------------------------------------

// The Unicode character of a cell (blank for an empty cell).
char32_t CharAt(const Terminal& term, int col, int row);
// The cell's character in code page 437, or -1 when it has no CP437 glyph.
int Cp437At(const Terminal& term, int col, int row);
// count cells from col as UTF-8 (to the end of the row when count < 0).
std::string TextAt(const Terminal& term, int col, int row, int count = -1);
std::string RowText(const Terminal& term, int row);
// The whole screen, rows joined by '\n'.
std::string ScreenText(const Terminal& term);
// True when text stands on some row of the screen.
bool ScreenHas(const Terminal& term, std::string_view text);

// A cell's colours as palette indexes 0..255; DefaultColor when the cell uses
// the terminal's default colour.
constexpr int DefaultColor = -1;
int FgAt(const Terminal& term, int col, int row);
// A blank shows its foreground only when underlined or reversed; elsewhere
// the terminal may hold any foreground there and still show the same.
bool ForegroundShows(const Terminal& term, int col, int row);
// FgAt(...) == fg wherever the foreground shows.
bool FgLooks(const Terminal& term, int col, int row, int fg);
int BgAt(const Terminal& term, int col, int row);
bool BoldAt(const Terminal& term, int col, int row);
bool BlinkAt(const Terminal& term, int col, int row);
bool ReverseAt(const Terminal& term, int col, int row);
bool UnderlineAt(const Terminal& term, int col, int row);

// Where the terminal's cursor stands (1-based).
int CursorCol(const Terminal& term);
int CursorRow(const Terminal& term);

// The ANSI colour index the program should use for a DOS colour 0..15: the
// red and blue bits swap places.
int AnsiFromDos(int dosColor);

// True when the terminal is back to normal: main screen, cursor visible, no
// mouse reporting. what lists what is not (for a failure message).
bool IsRestored(const Terminal& term, std::string& what);

// --- code page 437 ---------------------------------------------------------

// The Unicode glyph of a CP437 code (codes 0..31 and 127 as their symbols).
char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a glyph, or -1. Blank maps to 32, not 0.
int UnicodeToCp437(char32_t ch);
// A CP437 byte string as UTF-8, for comparing with TextAt.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace pty
