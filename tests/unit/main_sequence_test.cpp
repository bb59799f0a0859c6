/*
 * Runs RunMainSequence end to end on a scripted host and checks several things: which start-up
 * words clear the page and make the menus monochrome, the mouse pointer's look and its hidden
 * state at the end, where the settings directory comes from, and whether the closing question
 * writes the settings file. The fixture points QEL at a fresh temporary directory and puts QEL and
 * COMSPEC back afterwards. AfterUnitsStarted is a hook that runs after the units start and before
 * the options are read, and it is reset around each test. Keys are fed from host.WhenIdle
 * callbacks, which run whenever the program waits for input.
 */
#include "app/main_sequence.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "menu/bar_menu.h"
#include "qel_fixture.h"
#include "settings/config_record.h"
#include "temp_files.h"
#include "windows/windows.h"

namespace {

using Params = std::vector<std::string>;

const char* const Question = "Do you want to Write QEL.CFG ?";
// Only the start of the notice line, which is enough because ScreenShows matches text anywhere in
// a row.
const char* const Notice = "Changes will not take affect until the";

// Every cell gets this character and attribute, so a clearing turns the page into blanks in 0x07
// and anything drawn but not put back leaves a cell that is neither.
constexpr uint8_t Marked = 'Q';
constexpr uint8_t MarkedAttr = 0x1E;
// The menu colours expected once monochrome is chosen, compared byte by byte with MenuColorSet.
constexpr WindowColors MonoMenuColors = {7, 0, 15, 0, 15, 0, 0, 7};

// What the units chose at their start, seen before the options are read.
WindowColors menuColorsAtStart;
// Saved by MarkThePage so that runs without monochrome can check that the colours were left as the
// units set them.
int16_t hotKeyColorAtStart;

// Marks the page where start-up's clearing would wipe it and leaves the
// console in another window and colour, which the clearing must not use.
void MarkThePage() {
  // Read before anything else, because the options have not been applied yet when the hook runs.
  menuColorsAtStart = MenuColorSet;
  hotKeyColorAtStart = MenuHotKeyColor;
  // Steps by two because each cell is a character byte followed by an attribute byte.
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = Marked;
    ScreenCells[i + 1] = MarkedAttr;
  }
  // A clearing that used the current window or colours would leave marked cells or a non-0x07
  // attribute, and PageIsCleared would then fail.
  SetWindow(5, 5, 10, 10);
  SetForeground(14);
  SetBackground(4);
}

// True only when every cell is a blank in attribute 0x07.
bool PageIsCleared() {
  for (int i = 0; i < ScreenBytes; i += 2)
    if (ScreenCells[i] != ' ' || ScreenCells[i + 1] != 0x07) return false;
  return true;
}

bool PageIsMarked() {
  for (int i = 0; i < ScreenBytes; i += 2)
    if (ScreenCells[i] != Marked || ScreenCells[i + 1] != MarkedAttr) return false;
  return true;
}

// Scans rows 1 to ScreenRows for the text as a substring of each row.
bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= ScreenRows; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

// Compares the raw bytes of the two colour records rather than field by field.
bool SameColors(const WindowColors& a, const WindowColors& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Keeps a variable as the test found it.
struct SavedVariable {
  std::string Name;
  std::optional<std::string> Value;
  // An unset variable is kept as nullopt, apart from an empty value, so the destructor can unset
  // it instead of setting it to empty.
  explicit SavedVariable(const char* name) : Name(name) {
    if (const char* v = std::getenv(name)) Value = v;
  }
  ~SavedVariable() {
    if (Value)
      setenv(Name.c_str(), Value->c_str(), 1);
    else
      unsetenv(Name.c_str());
  }
};

// nullopt unsets the variable; any string, including an empty one, sets it.
void SetVariable(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

class MainSequenceTest : public QelTest {
 protected:
  // Constructed when the fixture is built and restored when it is destroyed, so each test can
  // change both variables freely.
  SavedVariable savedQel{"QEL"};
  SavedVariable savedComspec{"COMSPEC"};
  TempDir dir;

  void SetUp() override {
    QelTest::SetUp();
    // Settings are read from and written to the directory named by QEL, so this keeps each test's
    // file in its own directory.
    setenv("QEL", dir.Path.c_str(), 1);
    // Cleared so that a hook left by an earlier test cannot run during this one.
    AfterUnitsStarted = nullptr;
  }
  void TearDown() override {
    AfterUnitsStarted = nullptr;
    QelTest::TearDown();
  }

  // Leaves whatever menu is open with Esc until the final question shows,
  // answers it, and dismisses a message box that follows with a key.
  void AnswerTheQuestionWith(uint8_t answer, bool& asked, bool& notified) {
    // Reset on each call so the limit of 50 applies per run.
    escapes = 0;
    // The callback reschedules itself through the leaveOrAnswer member. While the question is not
    // on screen it sends Esc and tries again, stopping after 50 tries. If the question shows after
    // three menus are closed, escapes is 3 when the answer goes in.
    leaveOrAnswer = [this, answer, &asked, &notified] {
      if (!ScreenShows(Question)) {
        host.Key(27);
        if (++escapes < 50) host.WhenIdle(leaveOrAnswer);
        return;
      }
      asked = true;
      host.Key(answer);
      // After the answer, one more idle step records whether the notice is shown, then dismisses
      // the screen with a space.
      host.WhenIdle([this, &notified] {
        notified = ScreenShows(Notice);
        host.Key(' ');
      });
    };
    host.WhenIdle(leaveOrAnswer);
  }

 private:
  // Kept as a member so the lambda can schedule itself by name.
  std::function<void()> leaveOrAnswer;
  int escapes = 0;
};

struct OptionCase {
  Params Words;
  bool Cleared;
  bool Mono;
};

// The table shows that only lowercase "/nc" as the first word keeps the page. Lowercase "/m"
// counts as the first or second word, so {"x","/m"} is mono but {"x","y","/m"} and
// {"/nc","x","/m"} are not. Uppercase and joined words such as "/nc/m" count for nothing.
const OptionCase OptionCases[] = {
    {{}, true, false},
    {{"/nc"}, false, false},
    {{"/nc", "/m"}, false, true},
    {{"/m"}, true, true},
    {{"/m", "/nc"}, true, true},
    {{"/NC"}, true, false},
    {{"/M"}, true, false},
    {{"/NC", "/M"}, true, false},
    {{"x", "/m"}, true, true},
    {{"x", "y", "/m"}, true, false},
    {{"/nc", "x", "/m"}, false, false},
    {{"/nc/m"}, true, false},
    {{"/m/nc", "/nc"}, true, false},
};

std::string Describe(const Params& words) {
  std::string s = "params:";
  for (const std::string& w : words) s += " \"" + w + "\"";
  return s;
}

TEST_F(MainSequenceTest, OptionsDecideClearingAndMonochromeMenus) {
  for (const OptionCase& c : OptionCases) {
    SCOPED_TRACE(Describe(c.Words));
    Start({});
    AfterUnitsStarted = MarkThePage;
    EXPECT_EQ(RunMainSequence(&host, c.Words), 0);
    EXPECT_EQ(PageIsCleared(), c.Cleared);
    // When the page was not cleared it must still be fully marked at the end, which proves the
    // menus and the question restored every cell they drew over.
    EXPECT_EQ(PageIsMarked(), !c.Cleared)
        << "the menus and the question put back what they covered";
    EXPECT_EQ(MonoMode, c.Mono);
    if (c.Mono) {
      EXPECT_TRUE(SameColors(MenuColorSet, MonoMenuColors));
      EXPECT_EQ(MenuHotKeyColor, 15);
    } else {
      EXPECT_TRUE(SameColors(MenuColorSet, menuColorsAtStart));
      EXPECT_EQ(MenuHotKeyColor, hotKeyColorAtStart);
    }
    // FirstParam is the first word as given, or empty when there are no words.
    EXPECT_EQ(FirstParam, c.Words.empty() ? "" : c.Words[0]);
  }
}

TEST_F(MainSequenceTest, AMonochromeDisplayGivesMonochromeMenusWithoutAnOption) {
  // Display mode 7 alone selects the monochrome colours, with no "/m".
  Start({.Mode = 7});
  EXPECT_EQ(RunMainSequence(&host, {}), 0);
  EXPECT_TRUE(MonoMode);
  EXPECT_TRUE(SameColors(MenuColorSet, MonoMenuColors));
  EXPECT_EQ(MenuHotKeyColor, 15);
}

// The pointer's look shows on the cell under it once it is shown: the text
// pointer inverts the background (XOR 70h), the driver's own look ANDs the
// attribute with 77h and XORs it with 77h.
struct PointerCase {
  const char* Name;
  int Mode;
  Params Words;
  bool TextPointer;
};

// The text look is expected only for mode 3 without "/m"; "/m" and mode 7 both give the driver's
// look.
const PointerCase PointerCases[] = {
    {"colour screen", 3, {}, true},
    {"\"/m\" on a colour screen", 3, {"/m"}, false},
    {"monochrome display", 7, {}, false},
};

TEST_F(MainSequenceTest, ThePointerGetsItsTextLookOnlyOnAColourScreenAndEndsHidden) {
  for (const PointerCase& c : PointerCases) {
    SCOPED_TRACE(c.Name);
    Start({.Mouse = true, .Mode = c.Mode});
    EXPECT_EQ(RunMainSequence(&host, c.Words), 0);
    // ASSERT here ends the whole test, not just the case, when no mouse was found.
    ASSERT_TRUE(MouseAvailable);

    // The terminal says where its pointer is; hidden, it is not painted.
    const int col = 10, row = 5;
    // The report is queued and then taken in by MouseStatus, so the pointer's position is known
    // before the frame is built.
    host.MouseAt(col, row);
    MouseState state;
    MouseStatus(state);
    // With 80 columns, col 10 and row 5 give ((4 * 80) + 9) * 2 = 658; the attribute is at 659.
    const size_t cell = static_cast<size_t>(((row - 1) * ScreenCols + col - 1) * 2);
    PresentScreen();
    // A hidden pointer leaves the frame's attribute equal to the page's.
    EXPECT_EQ(host.LastFrame.Cells[cell + 1], ScreenCells[cell + 1])
        << "the pointer is hidden at the end";

    MouseShow();
    PresentScreen();
    const uint8_t attr = ScreenCells[cell + 1];
    // For attribute 0x1F the text look gives 0x1F ^ 0x70 = 0x6F. The driver's look gives (0x1F &
    // 0x77) ^ 0x77 = 0x17 ^ 0x77 = 0x60.
    const uint8_t expected = c.TextPointer ? attr ^ 0x70 : (attr & 0x77) ^ 0x77;
    // The character under the pointer is unchanged in both looks.
    EXPECT_EQ(host.LastFrame.Cells[cell], ScreenCells[cell]);
    EXPECT_EQ(host.LastFrame.Cells[cell + 1], expected);
  }
}

struct EnvironmentCase {
  std::optional<std::string> Qel;
  std::optional<std::string> Comspec;
  std::string ConfigDir;
};

// A set, non-empty QEL is taken as it is, spaces included, and cut to 255 characters. An empty QEL
// counts as unset. Otherwise the first two characters of COMSPEC are used, or all of it when
// shorter ("C" gives "C"). With neither variable set, the directory is empty.
const EnvironmentCase EnvironmentCases[] = {
    {"C:\\QEL", "C:\\COMMAND.COM", "C:\\QEL"},
    {"/nonexistent/qel", std::nullopt, "/nonexistent/qel"},
    {std::nullopt, "C:\\COMMAND.COM", "C:"},
    {"", "D:\\DOS\\COMMAND.COM", "D:"},
    {std::nullopt, "C", "C"},
    {std::nullopt, "", ""},
    {std::nullopt, std::nullopt, ""},
    {"", "", ""},
    {" C:\\Q ", "C:\\COMMAND.COM", " C:\\Q "},
    {std::string(300, 'q'), std::nullopt, std::string(255, 'q')},
};

TEST_F(MainSequenceTest, TheSettingsDirectoryComesFromQelElseFromComspecsDrive) {
  for (const EnvironmentCase& c : EnvironmentCases) {
    SCOPED_TRACE("QEL=" + c.Qel.value_or("(unset)") + " COMSPEC=" + c.Comspec.value_or("(unset)"));
    Start({});
    // Set after Start so these values, not the fixture's temporary directory, are what the
    // sequence reads.
    SetVariable("QEL", c.Qel);
    SetVariable("COMSPEC", c.Comspec);
    RunMainSequence(&host, {"/nc"});
    EXPECT_EQ(ConfigDir, c.ConfigDir);
  }
}

TEST_F(MainSequenceTest, TheSettingsAreLoadedFromTheDirectoryQelNames) {
  // Every byte is 3, so a record filled from anywhere other than this file would not match.
  std::vector<uint8_t> bytes(ConfigRecordSize, 3);
  WriteBytes(dir / "QEL.cfg", bytes);
  RunMainSequence(&host, {});
  // Config must hold the file's bytes exactly.
  EXPECT_EQ(std::memcmp(&Config, bytes.data(), ConfigRecordSize), 0);
}

struct AnswerCase {
  uint8_t Key;
  bool Written;
};

// Only 'y' and 'Y' write the file; 'n', 'N' and Esc (27) leave the directory empty.
const AnswerCase AnswerCases[] = {
    {'y', true}, {'Y', true}, {'n', false}, {'N', false}, {27, false}};

TEST_F(MainSequenceTest, YesWritesTheFileAndShowsTheNoticeAnythingElseWritesNothing) {
  for (const AnswerCase& c : AnswerCases) {
    SCOPED_TRACE(std::string("answer ") + std::to_string(c.Key));
    Start({});
    // Removed so that the check after the run sees only what this case wrote.
    std::remove((dir / "QEL.cfg").c_str());
    bool asked = false, notified = false;
    AnswerTheQuestionWith(c.Key, asked, notified);
    EXPECT_EQ(RunMainSequence(&host, {}), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(notified, c.Written);
    EXPECT_EQ(host.Starved, 0);
    std::vector<uint8_t> written = ReadBytes(dir / "QEL.cfg");
    if (c.Written) {
      // A written file must be the default record, byte for byte and of exactly ConfigRecordSize
      // bytes.
      ConfigRecord defaults;
      SetDefaultConfig(defaults);
      ASSERT_EQ(written.size(), ConfigRecordSize);
      EXPECT_EQ(std::memcmp(written.data(), &defaults, ConfigRecordSize), 0);
    } else {
      // Nothing at all may be created in the directory, not even an empty file.
      EXPECT_EQ(dir.Names(), std::vector<std::string>{});
    }
  }
}

}  // namespace
