/*
 * Runs YesNo against the fixture's scripted host, queuing keys, pointer positions and button
 * readings before the call or from WhenIdle callbacks. Those callbacks run while the dialog waits,
 * so they can inspect the drawn screen and queue the answer. The tests pin the dialog's layout,
 * the keys and clicks that answer, how a press pairs with its release, the button highlight under
 * the pointer and the two-tone signal. After each answer the screen must match the snapshot taken
 * before the call.
 */
#include "windows/yes_no.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "qel_fixture.h"
#include "windows/windows.h"

namespace {

const std::string ExitQuestion = " Do you want to Write QEL.CFG ? ";
const std::string DirNote = "The full path must be included to change directories.";
const std::string DirQuestion = "Do you want QEL to change directories before executing ?";
constexpr uint8_t DialogAttr = 0x0F;  // every colour of the dialog is 15 on 0

// The exit question with a mouse: inner area 20..60, rows 10..13.
constexpr int YesCol = 24, NoCol = 50, ButtonTop = 11;

void FillScreenWithPattern() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>(255 - i / 2 % 200);
    ScreenCells[i + 1] = static_cast<uint8_t>(i / 2 % 97 + 30);
  }
}

std::vector<uint8_t> Snapshot() { return {ScreenCells, ScreenCells + ScreenBytes}; }

std::string Framed(uint8_t left, uint8_t fill, size_t n, uint8_t right) {
  return char(left) + std::string(n, char(fill)) + char(right);
}

// The three rows of a button as drawn lit or unlit.
std::vector<std::string> ButtonRows(const std::string& label, bool lit) {
  // Lit and unlit buttons differ only in their border codes; each row is the label with one side
  // border at each end.
  if (lit)
    return {Framed(201, 205, label.size(), 187), char(186) + label + char(186),
            Framed(200, 205, label.size(), 188)};
  return {Framed(218, 196, label.size(), 191), char(179) + label + char(179),
          Framed(192, 196, label.size(), 217)};
}

// True when the button at screen column col shows in the given state.
bool ButtonShows(int col, int top, const std::string& label, bool lit) {
  auto rows = ButtonRows(label, lit);
  for (int i = 0; i < 3; ++i) {
    if (TextAt(col, top + i, static_cast<int>(rows[i].size())) != rows[i]) return false;
    if (!AttrRun(col, top + i, static_cast<int>(rows[i].size()), DialogAttr)) return false;
  }
  return true;
}

// While the dialog is up, the exit question starts at column 21 of row 10, with or without a
// mouse.
bool DialogOpen() { return TextAt(21, 10, 32) == ExitQuestion; }

}  // namespace

using YesNoTest = QelTest;

TEST_F(YesNoTest, SignalsWithTwoRisingTonesWhateverTheBeepSwitchesSay) {
  BeepEnabled = false;
  BeepQuiet = true;
  // With the answer queued first, the recorded sounds are only the two tones, 800 then 1000, even
  // with BeepEnabled off and BeepQuiet on.
  host.Key('y');
  YesNo(0, "", ExitQuestion);
  const std::vector<std::string> expected = {"tone 800",  "pause 50", "off",
                                             "tone 1000", "pause 50", "off"};
  EXPECT_EQ(host.Sounds, expected);
}

TEST_F(YesNoTest, GeometryFollowsTheLongerTextTheNoteAndTheMouse) {
  struct Case {
    bool Mouse;
    int TopRow;
    std::string Note, Question;
    int Left, Right, Top, Bottom;  // inner area
    int NoteCol, QuestionCol, QuestionRow;
  };
  // Left is 40 - width / 2 in every case, so the exit line, 38 characters with " (y-n)", gets 41
  // columns at 20..60. A note puts the question two rows lower, and a mouse adds three rows below
  // the question. Texts are centred, dropping half a column, so the 53-character note in 65
  // columns starts at 8 + 6 = 14.
  const Case cases[] = {
      {true, 0, "", ExitQuestion, 20, 60, 10, 13, 0, 21, 10},
      {false, 0, "", ExitQuestion, 20, 60, 10, 10, 0, 21, 10},
      {true, 0, DirNote, DirQuestion, 8, 72, 10, 15, 14, 9, 12},
      {false, 0, DirNote, DirQuestion, 8, 72, 10, 12, 14, 9, 12},
      {false, 4, "", "Swap ?", 33, 47, 4, 4, 0, 34, 4},
      {true, 7, "A note longer than its question", "Short ?", 20, 59, 7, 12, 24, 33, 9},
  };
  for (const Case& c : cases) {
    Start({.Mouse = c.Mouse});
    FillScreenWithPattern();
    auto before = Snapshot();
    SCOPED_TRACE(c.Question + (c.Mouse ? " with mouse" : " without mouse"));
    bool checked = false;
    host.WhenIdle([&] {
      checked = true;
      const int width = c.Right - c.Left + 1;
      EXPECT_EQ(TextAt(c.Left - 1, c.Top - 1, width + 2), Framed(218, 196, width, 191));
      EXPECT_EQ(TextAt(c.Left - 1, c.Bottom + 1, width + 2), Framed(192, 196, width, 217));
      EXPECT_TRUE(AttrRun(c.Left - 1, c.Top - 1, width + 2, DialogAttr));
      EXPECT_EQ(CharAt(c.Left - 1, c.Bottom), 179);
      EXPECT_EQ(CharAt(c.Right + 1, c.Top), 179);
      if (!c.Note.empty()) {
        EXPECT_EQ(TextAt(c.NoteCol, c.Top, static_cast<int>(c.Note.size())), c.Note);
        EXPECT_EQ(CharAt(c.NoteCol - 1, c.Top), ' ');
      }
      const std::string line = c.Question + " (y-n)";
      EXPECT_EQ(TextAt(c.QuestionCol, c.QuestionRow, static_cast<int>(line.size())), line);
      EXPECT_EQ(CharAt(c.QuestionCol - 1, c.QuestionRow), ' ');
      EXPECT_TRUE(AttrRun(c.QuestionCol, c.QuestionRow, static_cast<int>(line.size()), DialogAttr));
      if (c.Mouse) {
        const int buttonTop = c.Bottom - 2;
        EXPECT_TRUE(ButtonShows(c.Left + 4, buttonTop, " Yes ", false));
        EXPECT_TRUE(ButtonShows(c.Right - 10, buttonTop, " No ", false));
      }
      // Answering no from inside the idle turn ends the dialog once the checks are done.
      host.Key('n');
    });
    EXPECT_FALSE(YesNo(static_cast<int16_t>(c.TopRow), c.Note, c.Question));
    EXPECT_TRUE(checked);
    EXPECT_EQ(host.Starved, 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(VideoBiosCursorShape(), 0x2000);
    // The dialog's inner area stays the console's window.
    MoveCursor(1, 1);
    WriteChar('#');
    EXPECT_EQ(CharAt(c.Left, c.Top), '#');
  }
}

TEST_F(YesNoTest, KeysAnswer) {
  struct Case {
    std::vector<int> Keys;  // a negative entry is a key without a character: its scan code
    bool Answer;
  };
  // Only y, Y, n, N and Esc (27) answer; Enter, arrows and other keys are skipped until one of
  // them arrives.
  const Case cases[] = {
      {{'y'}, true},
      {{'Y'}, true},
      {{'n'}, false},
      {{'N'}, false},
      {{27}, false},
      {{13, 'y'}, true},  // Enter does nothing
      {{'x', ' ', 'j', 'N'}, false},
      {{-72, -80, 'y'}, true},  // arrows do nothing
      {{-'y'}, true},           // a scan code is tested like a character
      {{-'N'}, false},
  };
  for (const Case& c : cases) {
    Start({});
    for (int k : c.Keys) {
      if (k < 0)
        host.Scan(static_cast<uint8_t>(-k));
      else
        host.Key(static_cast<uint8_t>(k));
    }
    EXPECT_EQ(YesNo(0, "", ExitQuestion), c.Answer) << c.Keys.front();
    EXPECT_EQ(host.Starved, 0) << c.Keys.front();
  }
}

TEST_F(YesNoTest, PointerLightsTheButtonUnderIt) {
  struct Case {
    int Col, Row;
    bool YesLit, NoLit;
  };
  // Hits match the drawn cells exactly: Yes 24..30 and No 50..55, both on rows 11..13, so columns
  // 23, 31, 49 and 56 and rows 10 and 14 light nothing.
  const Case cases[] = {
      {24, 11, true, false},  {30, 13, true, false},  {27, 12, true, false},
      {50, 11, false, true},  {55, 13, false, true},  {52, 12, false, true},
      {23, 12, false, false}, {31, 12, false, false}, {40, 12, false, false},
      {49, 12, false, false}, {56, 12, false, false}, {27, 10, false, false},
      {52, 14, false, false}, {1, 1, false, false},
  };
  Start({.Mouse = true});
  auto before = Snapshot();
  size_t next = 0;
  // One dialog; each idle turn checks the last position and moves on.
  std::function<void()> step = [&] {
    if (next > 0) {
      const Case& c = cases[next - 1];
      EXPECT_TRUE(ButtonShows(YesCol, ButtonTop, " Yes ", c.YesLit)) << c.Col << "," << c.Row;
      EXPECT_TRUE(ButtonShows(NoCol, ButtonTop, " No ", c.NoLit)) << c.Col << "," << c.Row;
    }
    if (next == std::size(cases)) {
      host.Key('y');
      return;
    }
    host.MouseAt(cases[next].Col, cases[next].Row);
    ++next;
    host.WhenIdle(step);
  };
  host.WhenIdle(step);
  EXPECT_TRUE(YesNo(0, "", ExitQuestion));
  EXPECT_EQ(next, std::size(cases));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(YesNoTest, MouseButtonsAnswerOnReleaseWherePressed) {
  struct Case {
    const char* Name;
    int Col, Row;
    std::vector<int> Masks;  // readings after the press, the last with no button down
    int ReleaseCol;          // where the pointer is when the buttons go up
    int Answer;              // 1 yes, 0 no, -1 keeps waiting
  };
  // Where the press began decides, so a press on Yes released over No still answers yes. In these
  // cases a reading with the right or middle button down answers no anywhere, even after a left
  // press on Yes. A left press off both buttons is ignored, leaving the later y to answer.
  const Case cases[] = {
      {"left on Yes", 25, 12, {1, 0}, 25, 1},
      {"left on No", 52, 12, {1, 0}, 52, 0},
      {"right anywhere", 5, 5, {2, 0}, 5, 0},
      {"right on Yes", 25, 12, {2, 0}, 25, 0},
      {"middle", 40, 20, {4, 0}, 40, 0},
      {"both", 25, 12, {3, 0}, 25, 0},
      {"left between the buttons", 40, 12, {1, 0}, 40, -1},
      {"left on the question row", 25, 10, {1, 0}, 25, -1},
      {"left outside", 70, 20, {1, 0}, 70, -1},
      {"pressed on Yes, released on No", 25, 12, {1, 0}, 52, 1},
      {"pressed on No, released on Yes", 52, 12, {1, 0}, 25, 0},
      {"left on Yes with right released last", 25, 12, {1, 3, 2, 0}, 25, 0},
  };
  for (const Case& c : cases) {
    Start({.Mouse = true});
    auto before = Snapshot();
    SCOPED_TRACE(c.Name);
    // The press is queued before the call; the first idle turn finds the dialog still open and
    // awaiting release, then queues the remaining readings at ReleaseCol.
    host.MouseAt(c.Col, c.Row, c.Masks[0]);
    bool waitedForRelease = false, waitedAfter = false;
    host.WhenIdle([&] {
      waitedForRelease = DialogOpen();
      for (size_t i = 1; i < c.Masks.size(); ++i) host.MouseAt(c.ReleaseCol, c.Row, c.Masks[i]);
      host.WhenIdle([&] {
        waitedAfter = DialogOpen();
        host.Key('y');
      });
    });
    const bool answer = YesNo(0, "", ExitQuestion);
    EXPECT_TRUE(waitedForRelease);
    // A second idle turn comes only when the release answered nothing; its y turns -1 into a true
    // answer.
    EXPECT_EQ(waitedAfter, c.Answer == -1);
    EXPECT_EQ(answer, c.Answer != 0);
    EXPECT_EQ(host.Starved, 0);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(YesNoTest, TheMouseOverridesAKeyReadInTheSamePass) {
  struct Case {
    uint8_t Key;
    int Col, Buttons;
    bool Answer;
  };
  // Key and click arrive in the same pass: a right click, or a left click on a button, decides the
  // answer, while a left click at column 40, between the buttons, leaves the key's answer
  // standing.
  for (Case c : {Case{'y', 5, 2, false}, Case{'n', 25, 1, true}, Case{27, 25, 1, true},
                 Case{'y', 52, 1, false}, Case{'n', 40, 1, false}, Case{'y', 40, 1, true}}) {
    Start({.Mouse = true});
    host.Key(c.Key);
    host.Click(c.Col, 12, c.Buttons);
    EXPECT_EQ(YesNo(0, "", ExitQuestion), c.Answer)
        << c.Key << " and " << c.Buttons << " at " << c.Col;
    EXPECT_EQ(host.Starved, 0);
  }
}

TEST_F(YesNoTest, ThePointerShowsDuringTheDialogAndAfterIt) {
  Start({.Mouse = true});
  MouseSetTextCursor();  // as start-up does on a colour screen
  host.MouseAt(40, 12);
  bool shown = false;
  host.WhenIdle([&] {
    // The pointer's cell is shown with its background inverted.
    const uint8_t* cell = &host.LastFrame.Cells[((12 - 1) * ScreenCols + 40 - 1) * 2];
    // XOR with 0x70 flips the attribute's background bits 4..6 and leaves the foreground
    // unchanged.
    shown = cell[1] == (AttrAt(40, 12) ^ 0x70);
    host.Key('y');
  });
  EXPECT_TRUE(YesNo(0, "", ExitQuestion));
  EXPECT_TRUE(shown);
  // Presenting the screen after YesNo returns still shows the pointer at 40,12.
  PresentScreen();
  EXPECT_EQ(host.LastFrame.Cells[((12 - 1) * ScreenCols + 40 - 1) * 2 + 1], AttrAt(40, 12) ^ 0x70);
}
