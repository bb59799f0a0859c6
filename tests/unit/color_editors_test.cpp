/*
 * Tests the four colour editors by queuing keys on the fixture's scripted host, running an editor
 * synchronously until it reads Esc, and then comparing the global Config record and the screen
 * cells. Keys and idle callbacks must be queued before an editor is called, because the editor
 * does not return until it reads Esc. A table of keys checks that each press steps only its own
 * byte, wraps after the limit and follows a reset rule. Further tables check which unlisted keys
 * beep, and separate tests check the drawn windows and that leaving restores the screen and
 * selected attribute.
 */
#include "screens/color_editors.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "qel_fixture.h"
#include "settings/config_record.h"

namespace {

// Selects which editor RunEditor calls and which Config group GroupOffset returns; Window always
// means the directory window's group.
enum class Editor { Window, Menu, Statistics, Help };
// How a byte already above its limit is stepped: Exactly wraps to 0 only when the byte equals the
// limit, and otherwise keeps counting up (uint8_t overflow takes 255 to 0); AtOrAbove wraps to 0
// whenever the byte is at or above the limit.
enum class Reset { Exactly, AtOrAbove };

// One queued key: an extended key is sent as a scan code through host.Scan, and any other key as a
// character through host.Key.
struct Press {
  bool Extended;
  uint8_t Code;
};
constexpr Press Plus{false, '+'}, Minus{false, '-'}, Zero{false, '0'}, LetterA{false, 'a'},
    LetterX{false, 'x'}, Enter{false, 13};
constexpr Press Up{true, 72}, Down{true, 80}, Home{true, 71}, End{true, 79}, PgUp{true, 73},
    PgDn{true, 81}, Left{true, 75}, Right{true, 77}, F1{true, 59};
// Characters whose codes equal the scan codes of listed keys, and keys without
// a character whose scan codes equal listed characters: neither may pass for
// the other.
constexpr Press LetterH{false, 72}, LetterP{false, 80}, LetterI{false, 73}, LetterQ{false, 81},
    LetterG{false, 71};
// Scan codes equal to the character codes of '+', '-' and '0': an editor must not treat them as
// those characters.
constexpr Press ScanOfPlus{true, '+'}, ScanOfMinus{true, '-'}, ScanOfZero{true, '0'};

// Byte view of the global record, so that a test can address any byte by its offset within the
// record.
uint8_t* ConfigBytes() { return reinterpret_cast<uint8_t*>(&Config); }

// The window editor is run on the directory window's group, the way the
// colour menu runs it for "Directory Window".
size_t GroupOffset(Editor e) {
  switch (e) {
    case Editor::Window:
      return offsetof(ConfigRecord, DirectoryColors);
    case Editor::Menu:
      return offsetof(ConfigRecord, MenuColors);
    case Editor::Statistics:
      return offsetof(ConfigRecord, StatisticsColors);
    case Editor::Help:
      return offsetof(ConfigRecord, HelpColors);
  }
  // Reached only for a value outside the four enumerators; it keeps the function from running off
  // its end without a return value.
  return 0;
}

// Calls the editor for e on its Config group, so that parameterised tests can cover all four
// editors with one test body.
void RunEditor(Editor e) {
  switch (e) {
    case Editor::Window:
      EditWindowColors("Directory", Config.DirectoryColors);
      break;
    case Editor::Menu:
      EditMenuColors();
      break;
    case Editor::Statistics:
      EditStatisticsColors();
      break;
    case Editor::Help:
      EditHelpColors();
      break;
  }
}

// Host sound log expected from one beep, as the host records it; the tests compare it whole, in
// this order.
const std::vector<std::string> OneBeep = {"tone 800", "pause 50", "tone 400", "pause 20", "off"};

// Fixture shared by the colour editor tests; the host it inherits from QelTest holds the queued
// input, the recorded sounds and the Starved count.
class ColorEditorTest : public QelTest {
 protected:
  // Sends p by the kind that p.Extended selects, so a table entry decides whether its code arrives
  // as a character or a scan code.
  void Queue(Press p) { p.Extended ? host.Scan(p.Code) : host.Key(p.Code); }

  // Runs check while the editor waits for its next key, then leaves with Esc.
  void InspectThenEscape(std::function<void()> check) {
    // The check runs inside the editor's wait, so it sees the screen the editor has drawn; the Esc
    // queued afterwards ends the editor once the check is done.
    host.WhenIdle([this, check] {
      check();
      host.Key(27);
    });
  }

  // A byte of the record relative to the start of an editor's group.
  uint8_t& GroupByte(Editor e, int byte) { return ConfigBytes()[GroupOffset(e) + byte]; }
};

// Expects text at a window-relative position of a window whose inner area
// starts at (left, top), every cell in attribute attr.
struct LineCase {
  int Row, Col;
  std::string Text;
  uint8_t Attr;
};
// Converts each LineCase from 1-based window coordinates to screen coordinates and checks both its
// text and an unbroken run of its attribute.
void ExpectLines(int left, int top, const std::vector<LineCase>& lines) {
  for (const LineCase& l : lines) {
    // Window column 1 is screen column left, so with left 7 a case at Col 3 is checked from screen
    // column 9.
    const int col = left - 1 + l.Col, row = top - 1 + l.Row;
    const int count = static_cast<int>(l.Text.size());
    EXPECT_EQ(TextAt(col, row, count), l.Text) << "window row " << l.Row;
    EXPECT_TRUE(AttrRun(col, row, count, l.Attr))
        << "window row " << l.Row << " col " << l.Col << ": attr " << int(AttrAt(col, row))
        << " not " << int(l.Attr);
  }
}

// --- Key tables ---

struct KeyCase {
  const char* Name;
  Editor Ed;
  Press Key;
  // Offset of the edited byte from the start of the group; the table follows the group's field
  // order, e.g. 6 is the menu group's HotKeyFg.
  int Byte;  // within the group
  // Highest value the byte takes before wrapping, e.g. 15 for foregrounds, 7 for text backgrounds
  // and 8 for title, border and highlight backgrounds.
  int Limit;
  Reset Rule;
};

// Prints only the case name, so a failing case's message names it rather than its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.Name; }

class ColorEditorKeyTest : public ColorEditorTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ColorEditorKeyTest, EachPressStepsOnlyItsByteAndWrapsAfterTheLimit) {
  const KeyCase& c = GetParam();
  // Starting at 0 makes the expected sequence 1..Limit followed by 0, e.g. 1..7 and then 0 for a
  // Limit of 7.
  GroupByte(c.Ed, c.Byte) = 0;
  ConfigRecord before = Config;
  std::vector<int> seen;
  // The first wait queues one press; each later wait records the value the previous press left and
  // queues the next press, and the last wait sends Esc instead.
  host.WhenIdle([&] { Queue(c.Key); });
  // Limit + 1 recordings cover every value from 1 up to the wrap back to 0.
  for (int i = 1; i <= c.Limit + 1; ++i)
    host.WhenIdle([&, i] {
      seen.push_back(GroupByte(c.Ed, c.Byte));
      if (i <= c.Limit)
        Queue(c.Key);
      else
        host.Key(27);
    });
  RunEditor(c.Ed);

  std::vector<int> expected;
  for (int v = 1; v <= c.Limit; ++v) expected.push_back(v);
  expected.push_back(0);
  EXPECT_EQ(seen, expected);
  // The snapshot is taken after the byte is set to 0 but before the editor runs, so any byte other
  // than the stepped one that differs afterwards was changed by the editor.
  EXPECT_EQ(std::memcmp(&Config, &before, sizeof Config), 0) << "another byte changed";
  EXPECT_TRUE(host.Sounds.empty());
  // A non-zero Starved count means the editor asked for more input than was queued.
  EXPECT_EQ(host.Starved, 0);
}

TEST_P(ColorEditorKeyTest, AFullCycleFromTheDefaultComesBackToIt) {
  const KeyCase& c = GetParam();
  // The byte keeps its value from the fixture's configuration, so this checks the cycle from the
  // byte's starting value rather than from 0.
  const uint8_t start = GroupByte(c.Ed, c.Byte);
  // Limit + 1 presses go once round the whole cycle of 0..Limit, so the byte must return to where
  // it began.
  for (int i = 0; i < c.Limit + 1; ++i) Queue(c.Key);
  host.Key(27);
  RunEditor(c.Ed);
  EXPECT_EQ(GroupByte(c.Ed, c.Byte), start);
}

TEST_P(ColorEditorKeyTest, ABytePastTheLimitFollowsTheEditorsResetRule) {
  const KeyCase& c = GetParam();
  struct Case {
    uint8_t From, Exactly, AtOrAbove;
  };
  // Worked case for the menu's Plus key (Limit 15, Exactly): 16 steps to 17, 200 steps to 201 and
  // 255 overflows to 0; under AtOrAbove all three start values give 0.
  const uint8_t justAbove = static_cast<uint8_t>(c.Limit + 1);
  for (Case v : {Case{justAbove, static_cast<uint8_t>(c.Limit + 2), 0}, Case{200, 201, 0},
                 Case{255, 0, 0}}) {
    // Each start value gets a fresh editor run with one press and an Esc, so the three cases do
    // not affect each other.
    GroupByte(c.Ed, c.Byte) = v.From;
    Queue(c.Key);
    host.Key(27);
    RunEditor(c.Ed);
    EXPECT_EQ(GroupByte(c.Ed, c.Byte), c.Rule == Reset::Exactly ? v.Exactly : v.AtOrAbove)
        << "from " << int(v.From);
  }
}

// The window editor resets at or above every limit; the menu and statistics
// editors only at exactly the limit for their text keys; the help editor at
// or above for both of its keys.
INSTANTIATE_TEST_SUITE_P(
    AllEditors, ColorEditorKeyTest,
    testing::Values(
        KeyCase{"Window_Plus_TextFg", Editor::Window, Plus, 0, 15, Reset::AtOrAbove},
        KeyCase{"Window_Minus_TextBg", Editor::Window, Minus, 1, 7, Reset::AtOrAbove},
        KeyCase{"Window_Up_TitleFg", Editor::Window, Up, 2, 15, Reset::AtOrAbove},
        KeyCase{"Window_Down_TitleBg", Editor::Window, Down, 3, 8, Reset::AtOrAbove},
        KeyCase{"Window_Home_BorderFg", Editor::Window, Home, 4, 15, Reset::AtOrAbove},
        KeyCase{"Window_End_BorderBg", Editor::Window, End, 5, 8, Reset::AtOrAbove},
        KeyCase{"Window_PgUp_HiliteFg", Editor::Window, PgUp, 6, 15, Reset::AtOrAbove},
        KeyCase{"Window_PgDn_HiliteBg", Editor::Window, PgDn, 7, 8, Reset::AtOrAbove},
        KeyCase{"Menu_Plus_TextFg", Editor::Menu, Plus, 0, 15, Reset::Exactly},
        KeyCase{"Menu_Minus_TextBg", Editor::Menu, Minus, 1, 7, Reset::Exactly},
        KeyCase{"Menu_Up_TitleFg", Editor::Menu, Up, 2, 15, Reset::AtOrAbove},
        KeyCase{"Menu_Down_TitleBg", Editor::Menu, Down, 3, 8, Reset::AtOrAbove},
        KeyCase{"Menu_Home_BorderFg", Editor::Menu, Home, 4, 15, Reset::AtOrAbove},
        KeyCase{"Menu_End_BorderBg", Editor::Menu, End, 5, 8, Reset::AtOrAbove},
        KeyCase{"Menu_Zero_HotKeyFg", Editor::Menu, Zero, 6, 15, Reset::Exactly},
        KeyCase{"Menu_PgUp_CursorFg", Editor::Menu, PgUp, 7, 15, Reset::AtOrAbove},
        KeyCase{"Menu_PgDn_CursorBg", Editor::Menu, PgDn, 8, 8, Reset::AtOrAbove},
        KeyCase{"Statistics_Plus_TextFg", Editor::Statistics, Plus, 0, 15, Reset::Exactly},
        KeyCase{"Statistics_Minus_TextBg", Editor::Statistics, Minus, 1, 7, Reset::Exactly},
        KeyCase{"Statistics_PgUp_HiliteFg", Editor::Statistics, PgUp, 2, 15, Reset::AtOrAbove},
        KeyCase{"Statistics_PgDn_HiliteBg", Editor::Statistics, PgDn, 3, 8, Reset::AtOrAbove},
        KeyCase{"Help_Plus_TextFg", Editor::Help, Plus, 0, 15, Reset::AtOrAbove},
        KeyCase{"Help_Minus_TextBg", Editor::Help, Minus, 1, 7, Reset::AtOrAbove}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.Name); });

// --- Keys the editors do not list ---

struct OtherKeyCase {
  const char* Name;
  Editor Ed;
  Press Key;
  // Whether the editor answers the unlisted key with one beep. In the table the window and
  // statistics editors beep for every key listed, while the menu and help editors beep for
  // unlisted extended keys but stay silent for unlisted characters.
  bool Beeps;
};

void PrintTo(const OtherKeyCase& c, std::ostream* os) { *os << c.Name; }

class ColorEditorOtherKeyTest : public ColorEditorTest,
                                public testing::WithParamInterface<OtherKeyCase> {};

// Each case sends one unlisted key and then Esc; Config must stay byte-for-byte unchanged and the
// sound log must hold exactly one beep or nothing.
TEST_P(ColorEditorOtherKeyTest, ChangesNothingAndBeepsAsTheEditorSays) {
  const OtherKeyCase& c = GetParam();
  ConfigRecord before = Config;
  Queue(c.Key);
  host.Key(27);
  RunEditor(c.Ed);
  EXPECT_EQ(std::memcmp(&Config, &before, sizeof Config), 0);
  EXPECT_EQ(host.Sounds, c.Beeps ? OneBeep : std::vector<std::string>{});
  // For an extended key this catches an editor that read one input too many or too few, since that
  // would leave Esc unread.
  EXPECT_EQ(host.Starved, 0) << "the scan code was not read with its key";
}

INSTANTIATE_TEST_SUITE_P(
    AllEditors, ColorEditorOtherKeyTest,
    testing::Values(OtherKeyCase{"Window_Left", Editor::Window, Left, true},
                    OtherKeyCase{"Window_Right", Editor::Window, Right, true},
                    OtherKeyCase{"Window_F1", Editor::Window, F1, true},
                    OtherKeyCase{"Window_Letter", Editor::Window, LetterA, true},
                    OtherKeyCase{"Window_Zero", Editor::Window, Zero, true},
                    OtherKeyCase{"Window_Enter", Editor::Window, Enter, true},
                    OtherKeyCase{"Window_LetterH", Editor::Window, LetterH, true},
                    OtherKeyCase{"Window_LetterQ", Editor::Window, LetterQ, true},
                    OtherKeyCase{"Window_ScanOfPlus", Editor::Window, ScanOfPlus, true},
                    OtherKeyCase{"Window_ScanOfMinus", Editor::Window, ScanOfMinus, true},
                    OtherKeyCase{"Menu_Left", Editor::Menu, Left, true},
                    OtherKeyCase{"Menu_F1", Editor::Menu, F1, true},
                    OtherKeyCase{"Menu_Letter", Editor::Menu, LetterX, false},
                    OtherKeyCase{"Menu_Enter", Editor::Menu, Enter, false},
                    OtherKeyCase{"Menu_LetterP", Editor::Menu, LetterP, false},
                    OtherKeyCase{"Menu_LetterG", Editor::Menu, LetterG, false},
                    OtherKeyCase{"Menu_ScanOfZero", Editor::Menu, ScanOfZero, true},
                    OtherKeyCase{"Menu_ScanOfPlus", Editor::Menu, ScanOfPlus, true},
                    OtherKeyCase{"Statistics_Up", Editor::Statistics, Up, true},
                    OtherKeyCase{"Statistics_Down", Editor::Statistics, Down, true},
                    OtherKeyCase{"Statistics_Home", Editor::Statistics, Home, true},
                    OtherKeyCase{"Statistics_End", Editor::Statistics, End, true},
                    OtherKeyCase{"Statistics_Right", Editor::Statistics, Right, true},
                    OtherKeyCase{"Statistics_Letter", Editor::Statistics, LetterA, true},
                    OtherKeyCase{"Statistics_Zero", Editor::Statistics, Zero, true},
                    OtherKeyCase{"Statistics_LetterI", Editor::Statistics, LetterI, true},
                    OtherKeyCase{"Statistics_ScanOfMinus", Editor::Statistics, ScanOfMinus, true},
                    OtherKeyCase{"Help_PgUp", Editor::Help, PgUp, true},
                    OtherKeyCase{"Help_PgDn", Editor::Help, PgDn, true},
                    OtherKeyCase{"Help_Up", Editor::Help, Up, true},
                    OtherKeyCase{"Help_F1", Editor::Help, F1, true},
                    OtherKeyCase{"Help_Letter", Editor::Help, LetterX, false},
                    OtherKeyCase{"Help_Zero", Editor::Help, Zero, false},
                    OtherKeyCase{"Help_ScanOfPlus", Editor::Help, ScanOfPlus, true}),
    [](const testing::TestParamInfo<OtherKeyCase>& info) { return std::string(info.param.Name); });

// Checks the order of events: the beep's sound and pauses happen while the editor window is still
// on screen, before Esc removes it.
TEST_F(ColorEditorTest, TheBeepSoundsWhileTheWindowStillShows) {
  host.Key('a');
  host.Key(27);
  EditWindowColors("Directory", Config.DirectoryColors);
  ASSERT_EQ(host.Sounds, OneBeep);
  // The last frame shown was the one of the beep's pauses; nothing was shown
  // after it, since Esc was already waiting.
  const uint8_t* shown = host.LastFrame.Cells;
  // The frame buffer holds two bytes per cell, character first, with 1-based column and row, so
  // (6, 2) is at byte ((2-1)*ScreenCols + 6-1)*2; the value expected there is the window frame's
  // character at that position.
  EXPECT_EQ(shown[((2 - 1) * ScreenCols + 6 - 1) * 2], 218) << "window gone before the beep";
  // After the editor has returned, the same cell reads as a blank, so the window that the last
  // frame still showed has since been taken off the screen.
  EXPECT_EQ(CharAt(6, 2), ' ');
}

// --- What the editors draw ---

TEST_F(ColorEditorTest, WindowEditorDrawsItsWindowInTheColoursItEdits) {
  // TextFg 14 on TextBg 7 makes the reverse line 15 on 6.
  Config.DirectoryColors = {14, 7, 10, 1, 11, 2, 13, 3};
  // Attributes carry the background in the high nibble and the foreground in the low nibble. Text
  // is 0x7E (14 on 7), the title is 0x1A (TitleFg 10 on TitleBg 1), the border is 0x2B (11 on 2)
  // and the highlighted lines are 0x3D (13 on 3).
  InspectThenEscape([] {
    // "Set Directory Window Colors", 27 characters, centred over columns 7-74.
    EXPECT_EQ(TextAt(26, 2, 29), " Set Directory Window Colors ");
    // The blank on each side of the 27 title characters makes a 29-cell run from column 26 to
    // column 54, all in the title colours.
    EXPECT_TRUE(AttrRun(26, 2, 29, 0x1A));
    EXPECT_EQ(CharAt(6, 2), 218);
    EXPECT_EQ(CharAt(25, 2), 196);
    EXPECT_EQ(AttrAt(25, 2), 0x2B);
    EXPECT_EQ(CharAt(75, 2), 191);
    EXPECT_EQ(CharAt(6, 24), 192);
    EXPECT_EQ(CharAt(75, 24), 217);
    EXPECT_EQ(CharAt(6, 13), 179);
    EXPECT_EQ(AttrAt(75, 13), 0x2B);
    // The window's inner area starts at screen column 7, row 3, so window row 2, column 3 is
    // screen row 4, column 9.
    ExpectLines(
        7, 3,
        {
            {1, 1, std::string(68, ' '), 0x7E},
            {2, 1, "  ", 0x7E},
            {2, 3, "This is the current color scheme of the Directory Window", 0x7E},
            {4, 3, "This line shows reverse video", 0x6F},
            {4, 32, " ", 0x7E},
            {6, 3, "This line shows Highlighted video.", 0x3D},
            {8, 3, "+ changes the Foreground color    - changes Background color", 0x7E},
            {10, 3, "PgUp changes Hilite Foreground    PgDn changes HiLite Background", 0x7E},
            {12, 3, "Up changes Title Foreground       Down changes TitleBackground", 0x7E},
            {14, 3, "Home changes Border Foreground    End changes BorderBackground", 0x7E},
            {16, 3, "Press Escape when you are done.", 0x7E},
            {19, 1, " ", 0x7E},
            {19, 2, "REMEMBER TO PRESS \"C\" IN THE CONFIGURATION MENU TO SAVE THE COLORS", 0x3D},
            {21, 1, std::string(68, ' '), 0x7E},
        });
  });
  // The check queued by InspectThenEscape runs during this call; the editor returns only after the
  // Esc that the check queues.
  EditWindowColors("Directory", Config.DirectoryColors);
}

TEST_F(ColorEditorTest, WindowEditorTakesTheNameIntoTitleAndFirstLine) {
  InspectThenEscape([] {
    EXPECT_EQ(TextAt(25, 2, 30), " Set Path Entry Window Colors ");
    EXPECT_EQ(TextAt(9, 4, 57), "This is the current color scheme of the Path Entry Window");
    EXPECT_EQ(CharAt(66, 4), ' ');
  });
  EditWindowColors("Path Entry", Config.PathEntryColors);
}

TEST_F(ColorEditorTest, BackgroundEightIsShownAsZeroAndKeptAsEight) {
  // The three backgrounds at byte offsets 3, 5 and 7 are 8, their limit. Drawn with background 8
  // as 0, the attributes become 0x0E, 0x09 and 0x0C, while the stored bytes stay 8.
  Config.YesNoColors = {11, 0, 14, 8, 9, 8, 12, 8};
  InspectThenEscape([] {
    EXPECT_EQ(AttrAt(30, 2), 0x0E);  // title
    EXPECT_EQ(AttrAt(6, 2), 0x09);   // frame
    EXPECT_EQ(AttrAt(9, 8), 0x0C);   // highlighted line
  });
  EditWindowColors("YesNo", Config.YesNoColors);
  EXPECT_EQ(Config.YesNoColors.TitleBg, 8);
  EXPECT_EQ(Config.YesNoColors.BorderBg, 8);
  EXPECT_EQ(Config.YesNoColors.HiliteBg, 8);
}

TEST_F(ColorEditorTest, AfterEachKeyTheWindowIsDrawnAgainInTheNewColours) {
  Config.FilesColors = {11, 0, 14, 0, 9, 0, 15, 0};
  // Plus steps TextFg from 11 to 12 before the first wait, so the first check already sees the new
  // colour.
  host.Key('+');
  host.WhenIdle([this] {
    EXPECT_EQ(AttrAt(9, 4), 0x0C);  // first line: TextFg 12 now
    EXPECT_EQ(AttrAt(9, 6), 0x48);  // reverse line: 8 on 12 mod 8
    // Scan code 73 is PgUp, which steps HiliteFg from its limit 15 and wraps it to 0; with
    // HiliteBg 0 the highlighted line becomes 0x00.
    host.Scan(73);
  });
  InspectThenEscape([] { EXPECT_EQ(AttrAt(9, 8), 0x00); });  // HiliteFg 15 -> 0
  EditWindowColors("Files", Config.FilesColors);
}

TEST_F(ColorEditorTest, MenuEditorShowsHotKeyLetterAndMovingBarSample) {
  // Byte order is TextFg, TextBg, TitleFg, TitleBg, BorderFg, BorderBg, HotKeyFg, CursorFg,
  // CursorBg. The title therefore becomes 0x2F (15 on 2), the border 0x3C (12 on 3), the hot-key
  // letter 0x1E (HotKeyFg 14 on TextBg 1) and the plain text 0x17.
  Config.MenuColors = {7, 1, 15, 2, 12, 3, 14, 11, 5};
  InspectThenEscape([] {
    EXPECT_EQ(TextAt(32, 2, 17), " Set Menu Colors ");
    EXPECT_TRUE(AttrRun(32, 2, 17, 0x2F));
    EXPECT_EQ(AttrAt(31, 2), 0x3C);
    EXPECT_EQ(AttrAt(6, 24), 0x3C);
    // On the cursor line the single cell is CursorFg 11 on CursorBg 5 (0x5B), while the bar text
    // is HotKeyFg 14 on the same background (0x5E). The escape and reminder lines use CursorFg on
    // TextBg (0x1B).
    ExpectLines(
        7, 3,
        {
            {2, 3, "T", 0x1E},
            {2, 4, "his is the current color scheme for Menus.", 0x17},
            {4, 3, " ", 0x17},
            {4, 4, " ", 0x5B},
            {4, 5, "This is what the menu cursor looks like. ", 0x5E},
            {4, 46, " ", 0x17},
            {6, 3, "+ changes the Foreground color    - changes Background color", 0x17},
            {8, 3, "PgUp changes Cursor Foreground    PgDn Changes Cursor Background", 0x17},
            {10, 3, "Up changes Title Foreground       Down changes TitleBackground", 0x17},
            {12, 3, "Home changes Border Foreground    End changes BorderBackground", 0x17},
            {14, 3, "Press 0 to change the Hot Key and moving bar foreground color.", 0x17},
            {16, 3, "Press Escape when you are done.", 0x1B},
            {19, 2, "REMEMBER TO PRESS \"C\" IN THE CONFIGURATION MENU TO SAVE THE COLORS", 0x1B},
        });
  });
  EditMenuColors();
}

TEST_F(ColorEditorTest, MenuEditorHotKeyAndCursorForegroundsRecolourTheirOwnCells) {
  Config.MenuColors = {7, 1, 15, 2, 12, 3, 14, 11, 5};
  // HotKeyFg 14 becomes 15, so the hot-key letter turns 0x1F and the bar text turns 0x5F, while
  // the letter after it keeps the text colours 0x17.
  host.Key('0');  // HotKeyFg 14 -> 15
  host.WhenIdle([this] {
    ExpectLines(7, 3,
                {
                    {2, 3, "T", 0x1F},
                    {2, 4, "h", 0x17},
                    {4, 4, " ", 0x5B},
                    {4, 5, "This is what the menu cursor looks like. ", 0x5F},
                });
    // CursorFg 11 becomes 12, so the single cursor cell and the escape and reminder lines change
    // (0x5C, 0x1C), while the bar text and the hot-key letter keep HotKeyFg 15.
    host.Scan(73);  // CursorFg 11 -> 12
  });
  InspectThenEscape([] {
    ExpectLines(7, 3,
                {
                    {4, 4, " ", 0x5C},
                    {4, 5, "This is what the menu cursor looks like. ", 0x5F},
                    {16, 3, "Press Escape when you are done.", 0x1C},
                    {19, 2, "REMEMBER", 0x1C},
                    {2, 3, "T", 0x1F},
                });
  });
  EditMenuColors();
}

TEST_F(ColorEditorTest, StatisticsEditorHasABlackOnBlackFrameAndTitle) {
  // TextFg 10 on TextBg 1 gives 0x1A and HiliteFg 12 on HiliteBg 6 gives 0x6C; the escape and
  // reminder lines use the highlight pair.
  Config.StatisticsColors = {10, 1, 12, 6};
  InspectThenEscape([] {
    // "Set Statistics Window Colors", 28 characters: columns 26 to 53.
    EXPECT_EQ(TextAt(25, 2, 30), " Set Statistics Window Colors ");
    // The frame's whole top row, from column 6 to column 75, is attribute 0 (0 on 0), as are its
    // bottom row and its sides.
    EXPECT_TRUE(AttrRun(6, 2, 70, 0x00));
    EXPECT_EQ(CharAt(6, 18), 192);
    EXPECT_EQ(CharAt(75, 18), 217);
    EXPECT_TRUE(AttrRun(6, 18, 70, 0x00));
    EXPECT_EQ(AttrAt(75, 10), 0x00);
    ExpectLines(
        7, 3,
        {
            {2, 3, "This is the current color scheme for the Statistics Window.", 0x1A},
            {4, 3, "These are the Hilite Colors.", 0x6C},
            {6, 3, "+ changes the Foreground color    - changes Background color", 0x1A},
            {8, 3, "PgUp changes Hilite Foreground    PgDn changes Hilite Background", 0x1A},
            {10, 1, std::string(68, ' '), 0x1A},
            {12, 3, "Press Escape when you are done.", 0x6C},
            {14, 2, "REMEMBER TO PRESS \"C\" IN THE CONFIGURATION MENU TO SAVE THE COLORS", 0x6C},
            {15, 1, std::string(68, ' '), 0x1A},
        });
  });
  EditStatisticsColors();
}

// HelpColors is only TextFg 14 and TextBg 2, so every line inside is 0x2E. The frame starts two
// rows lower than in the other editors, and its inner area begins at screen row 5.
TEST_F(ColorEditorTest, HelpEditorHasNoTitleAndWritesEverythingInTextColours) {
  Config.HelpColors = {14, 2};
  InspectThenEscape([] {
    EXPECT_EQ(CharAt(6, 4), 218);
    // The top row between the corners is 68 copies of one frame character, with no title text in
    // it.
    EXPECT_EQ(TextAt(7, 4, 68), std::string(68, '\xC4'));
    EXPECT_TRUE(AttrRun(6, 4, 70, 0x00));
    EXPECT_EQ(CharAt(75, 16), 217);
    ExpectLines(
        7, 5,
        {
            {2, 3, "This is the current color scheme for the Help Window.", 0x2E},
            {4, 3, "+ changes the Foreground color    - changes Background color", 0x2E},
            {7, 3, "Press Escape when you are done.", 0x2E},
            {10, 2, "REMEMBER TO PRESS \"C\" IN THE CONFIGURATION MENU TO SAVE THE COLORS", 0x2E},
            {11, 1, std::string(68, ' '), 0x2E},
        });
  });
  EditHelpColors();
}

// --- Leaving ---

class ColorEditorLeaveTest : public ColorEditorTest, public testing::WithParamInterface<Editor> {};

// Fills every cell with a distinct character and attribute pattern, runs the editor through
// listed, unlisted and extended keys, and requires the exact original bytes after Esc.
TEST_P(ColorEditorLeaveTest, EscapeRestoresTheScreenByteForByte) {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
    ScreenCells[i + 1] = static_cast<uint8_t>(i / 2 % 251);
  }
  uint8_t before[ScreenBytes];
  std::memcpy(before, ScreenCells, ScreenBytes);
  // The mix includes keys that a given editor lists and keys it does not list, so redraws after a
  // change and after a beep both happen before Esc.
  for (Press p : {Plus, Up, LetterX, Left, Minus}) Queue(p);
  host.Key(27);
  RunEditor(GetParam());
  EXPECT_EQ(std::memcmp(ScreenCells, before, ScreenBytes), 0);
  EXPECT_EQ(host.Starved, 0);
}

// A single Esc must leave every byte of Config unchanged and make no sound in all four editors.
TEST_P(ColorEditorLeaveTest, EscapeFirstChangesNoColour) {
  ConfigRecord before = Config;
  host.Key(27);
  RunEditor(GetParam());
  EXPECT_EQ(std::memcmp(&Config, &before, sizeof Config), 0);
  EXPECT_TRUE(host.Sounds.empty());
}

// The mouse plays no part in the editors: the wheel is no Up or Down.
TEST_P(ColorEditorLeaveTest, TheMouseChangesNothing) {
  // Starts the fixture with the mouse enabled so that the wheel and click events reach the host's
  // input queue.
  Start({.Mouse = true});
  ConfigRecord before = Config;
  // Wheel notches in both directions at column 40, row 12, followed by a click, all before Esc:
  // none may change a colour, make a sound or stop Esc from being read.
  for (int notch : {-1, 1, -1, 1}) host.Wheel(40, 12, notch);
  host.Click(40, 12);
  host.Key(27);
  RunEditor(GetParam());
  EXPECT_EQ(std::memcmp(&Config, &before, sizeof Config), 0);
  EXPECT_TRUE(host.Sounds.empty());
  EXPECT_EQ(host.Starved, 0);
}

// Each editor runs alone with a single Esc, after which the selected attribute must be the text
// colours of that editor's group in the fixture's configuration; the help editor is not covered.
TEST_F(ColorEditorTest, EditorsLeaveTheirTextColoursSelected) {
  // Each editor's last line is in other colours than its text.
  struct Case {
    Editor Ed;
    uint8_t TextAttr;
  };
  for (Case c :
       {Case{Editor::Window, 0x0B}, Case{Editor::Menu, 0x07}, Case{Editor::Statistics, 0x0F}}) {
    host.Key(27);
    RunEditor(c.Ed);
    EXPECT_EQ(CurrentAttribute(), c.TextAttr);
  }
}

// Runs every ColorEditorLeaveTest case once for each of the four editors.
INSTANTIATE_TEST_SUITE_P(AllEditors, ColorEditorLeaveTest,
                         testing::Values(Editor::Window, Editor::Menu, Editor::Statistics,
                                         Editor::Help));

}  // namespace
