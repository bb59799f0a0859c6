// The fixture of the end-to-end tests: the built qelcfg in an 80 x 25
// xterm-256color pseudo-terminal with a fresh settings directory in QEL, and
// what the tests need to know about the settings file and the screens.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "temp_files.h"

using Bytes = std::vector<uint8_t>;

// The 701 bytes of the settings file with every field at its default, built
// from the field table on its own (not by the program's code). The bytes after
// a string's text are zero; they carry no meaning.
Bytes DefaultSettings();

// Empty when actual holds the same settings as expected; otherwise a list of
// the fields that differ. The bytes behind a string's text are not compared.
std::string SettingsDifference(const Bytes& actual, const Bytes& expected);

// Stores text into the string field at offset (length byte, then the text).
void PutString(Bytes& record, size_t offset, const std::string& text);

// Colours as the terminal shows them: the palette index of a DOS colour.
inline int Ansi(int dosColor) { return pty::AnsiFromDos(dosColor); }

// Whether the cells from col on row show cp437 (code page 437 bytes) in
// foreground fg on background bg (palette indexes).
::testing::AssertionResult CellsAre(const pty::Terminal& term, int col, int row,
                                    const std::string& cp437, int fg, int bg);
// n copies of a code page 437 character; a run framed by two others.
std::string Repeat(uint8_t ch, int n);
std::string Framed(uint8_t left, const std::string& inner, uint8_t right);

// Code page 437 frame characters.
constexpr uint8_t CornerTL = 218, CornerTR = 191, CornerBL = 192, CornerBR = 217;
constexpr uint8_t LineH = 196, LineV = 179;
constexpr uint8_t DoubleTL = 201, DoubleH = 205;

// Where the exit question stands with a mouse (buttons below the question).
constexpr char ExitQuestion[] = " Do you want to Write QEL.CFG ? ";
constexpr int QuestionCol = 21, QuestionRow = 10;
constexpr int YesCol = 24, NoCol = 50, ButtonTop = 11;

// The restart notice of a save.
constexpr char NoticeLine1[] = "Changes will not take affect until the";
constexpr char NoticeLine2[] = "  next time you run Qelvorn.";
constexpr char NoticePrompt[] = "Press a key or button to continue...";
constexpr int NoticeCol = 19, NoticeRow = 10;

// The configuration menu at its place: title, first item row, bar colours.
constexpr char ConfigureTitle[] = "Configure QEL";
constexpr int ConfigureTitleCol = 32, ConfigureTitleRow = 3;
constexpr int ConfigureItemCol = 19, ConfigureFirstRow = 5;  // item i on row 4 + i

class QelE2eTest : public ::testing::Test {
 protected:
  TempDir settingsDir;
  TempDir homeDir;
  pty::Terminal term;

  std::string SettingsPath() const { return settingsDir / "QEL.cfg"; }

  // Starts qelcfg with args on a cols x rows terminal; the test fails at
  // once when it cannot start.
  void Launch(const std::vector<std::string>& args = {}, bool noColor = false, int cols = 80,
              int rows = 25);

  // Wait until the text stands at col, row (or check holds) on a screen that
  // has come to rest, so that the cells around it can be read as well.
  bool TextShows(int col, int row, const std::string& text) {
    return pty::WaitSettled(term, pty::ShowsText(term, col, row, text));
  }
  bool ScreenShows(const std::function<bool()>& check) { return pty::WaitSettled(term, check); }

  // Waits for the configuration menu (or, before the menu exists, the exit
  // question) and leaves the menu with Esc; true once the question shows.
  bool ReachExitQuestion();

  // Moves the terminal's pointer off every dialog, to the bottom-left cell,
  // and waits until the program shows it there.
  bool ParkPointer();

  // Waits for the program's end; checks the exit status and that the
  // terminal is back as it was found.
  void ExpectEnd(int status);

  // The configuration menu's bar item (1..13), or 0 when no row carries it.
  int ConfigureBarItem() const;
  // Waits until the configuration menu shows, at rest, with its bar on item.
  bool MenuBarOn(int item);

  // The screen as text (and the exit status once ended), for failure
  // messages.
  std::string Screen() const;
};
