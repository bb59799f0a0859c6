#include "console/mouse.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "qel_fixture.h"

class MouseTest : public QelTest {
 protected:
  void SetUp() override { Start({.Mouse = true}); }
};

TEST_F(MouseTest, ResetAnswersWhetherTheHostHasAMouse) {
  EXPECT_TRUE(MouseReset());
  Start({.Mouse = false});
  EXPECT_FALSE(MouseReset());
}

TEST_F(MouseTest, StatusConvertsDriverPointsToTextCells) {
  struct Case {
    uint16_t X, Y;
    int Col, Row;
  };
  for (Case c : {Case{639, 199, 80, 25}, Case{0, 0, 1, 1}, Case{8, 8, 2, 2}, Case{15, 23, 2, 3}}) {
    MouseSetPosition(c.X, c.Y);
    MouseState s;
    MouseStatus(s);
    EXPECT_EQ(s.MouseColumn, c.Col) << c.X;
    EXPECT_EQ(s.MouseRow, c.Row) << c.Y;
  }
}

TEST_F(MouseTest, AShownPointerFollowsTheTerminal) {
  MouseShow();
  host.MouseAt(30, 12);
  MouseState s;
  MouseStatus(s);
  EXPECT_EQ(s.MouseColumn, 30);
  EXPECT_EQ(s.MouseRow, 12);
  EXPECT_EQ(s.MouseButtons, 0);
}

TEST_F(MouseTest, AHiddenPointerMovesByTheTerminalPointersSteps) {
  MouseShow();
  host.MouseAt(30, 12);
  MouseState s;
  MouseStatus(s);
  MouseHide();
  MouseSetPosition(100, 3 * 8);  // row 4
  host.MouseAt(31, 14);          // two rows down, one column right
  MouseStatus(s);
  EXPECT_EQ(s.MouseRow, 6);
  EXPECT_EQ(s.MouseColumn, 100 / 8 + 2);
  host.MouseAt(31, 1);  // far up: clamped to the screen
  MouseStatus(s);
  EXPECT_EQ(s.MouseRow, 1);
}

TEST_F(MouseTest, WaitReleaseGivesTheLastMaskDown) {
  struct Case {
    const char* Name;
    std::vector<int> Masks;  // readings after the first
    int First;
    uint16_t Expected;
  };
  const Case cases[] = {
      {"left", {0}, 1, 1},
      {"left then right added, left released", {3, 2, 0}, 1, 2},
      {"both, right released first", {1, 0}, 3, 1},
      {"no button", {}, 0, 0},
  };
  for (const Case& c : cases) {
    for (int m : c.Masks) host.MouseAt(5, 5, m);
    MouseState first{5, 5, static_cast<int16_t>(c.First)};
    EXPECT_EQ(MouseWaitRelease(first), c.Expected) << c.Name;
  }
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(MouseTest, GetPositionDoesNotSwallowAReport) {
  MouseShow();
  host.MouseAt(10, 10, 1);
  uint16_t x, y;
  MouseGetPosition(x, y);
  MouseState s;
  MouseStatus(s);
  EXPECT_EQ(s.MouseButtons, 1);
}

TEST_F(MouseTest, TextPointerInvertsTheBackgroundOfTheCellUnderIt) {
  ScreenCells[((4 - 1) * 80 + 9) * 2 + 1] = 0x1F;  // white on blue at (10, 4)
  MouseSetTextCursor();
  MouseShow();
  host.MouseAt(10, 4);
  MouseState s;
  MouseStatus(s);
  PresentScreen();
  const uint8_t* cell = &host.LastFrame.Cells[((4 - 1) * 80 + 9) * 2];
  EXPECT_EQ(cell[1], 0x6F);
  EXPECT_EQ(AttrAt(10, 4), 0x1F) << "the page itself is untouched";
}

TEST_F(MouseTest, HideAndShowCountNests) {
  MouseShow();
  MouseHide();
  MouseSetPosition(0, 0);  // hide/show pair inside keeps it hidden
  PresentScreen();
  uint8_t before = host.LastFrame.Cells[1];
  EXPECT_EQ(before, 0x07);
  MouseShow();
  PresentScreen();
  EXPECT_NE(host.LastFrame.Cells[1], 0x07);
}

TEST(MouseWithoutDriver, TextCursorSetUpHasNoEffect) {
  ScriptedHost host;
  ConnectConsoleHost(&host);
  InitConsole();
  EXPECT_FALSE(MouseReset());
  MouseSetTextCursor();
  MouseShow();
  PresentScreen();
  EXPECT_EQ(host.LastFrame.Cells[1], 0x07);
}
