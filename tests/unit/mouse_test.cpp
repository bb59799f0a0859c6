/*
 * Tests the mouse layer over a terminal host. It covers reset, converting driver points to 1-based
 * text cells, how the terminal's reports override a set position, when the pointer is painted into
 * the presented frame, wheel counting, catching up, waiting for release and the nesting of hide
 * and show. Reports queued with host.MouseAt, Wheel and Click are taken in by MouseStatus and
 * related calls. PresentScreen builds host.LastFrame from ScreenCells with the pointer drawn on
 * top, leaving ScreenCells itself untouched.
 */
#include "console/mouse.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/console.h"
#include "qel_fixture.h"

class MouseTest : public QelTest {
 protected:
  // Each test in this fixture starts on a host with a mouse.
  void SetUp() override { Start({.Mouse = true}); }
};

TEST_F(MouseTest, ResetAnswersWhetherTheHostHasAMouse) {
  EXPECT_TRUE(MouseReset());
  // Restarting without a mouse makes the same call answer false.
  Start({.Mouse = false});
  EXPECT_FALSE(MouseReset());
}

TEST_F(MouseTest, StatusConvertsDriverPointsToTextCells) {
  struct Case {
    uint16_t X, Y;
    int Col, Row;
  };
  // A cell is 8 points wide and 8 tall, counted from 1: X 15 gives 15 / 8 + 1 = 2, Y 23 gives 3,
  // and 639,199 gives 80,25.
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

// The terminal's pointer is always in sight and no program can move it: a
// hidden pointer is where the terminal's is, and a set position holds only
// until the terminal has reported.
TEST_F(MouseTest, ThePointerIsTheTerminalsShownOrHidden) {
  MouseHide();
  // Y 24 gives row 24 / 8 + 1 = 4.
  MouseSetPosition(100, 3 * 8);
  MouseState s;
  MouseStatus(s);
  EXPECT_EQ(s.MouseRow, 4) << "set before any report";
  host.MouseAt(31, 14);
  MouseStatus(s);
  EXPECT_EQ(s.MouseColumn, 31);
  EXPECT_EQ(s.MouseRow, 14);
  // Once the terminal has reported, a set position no longer moves the reading.
  MouseSetPosition(0, 0);
  MouseStatus(s);
  EXPECT_EQ(s.MouseColumn, 31);
  EXPECT_EQ(s.MouseRow, 14);

  host.MouseAt(100, 30);  // beyond the page: the reading stops at its edge
  MouseStatus(s);
  EXPECT_EQ(s.MouseColumn, 80);
  EXPECT_EQ(s.MouseRow, 25);
  // The raw report keeps the unclipped position, and two reports were counted.
  const TerminalPointer t = MouseTerminalPointer();
  EXPECT_EQ(t.Col, 100);
  EXPECT_EQ(t.Row, 30);
  EXPECT_EQ(t.Reports, 2u);
}

TEST_F(MouseTest, NoPointerIsPaintedUntilTheTerminalReportsOneOnThePage) {
  MouseShow();
  PresentScreen();
  // Shown but never reported, the pointer is not painted, so the frame equals the page.
  EXPECT_EQ(std::memcmp(host.LastFrame.Cells, ScreenCells, ScreenBytes), 0);
  host.MouseAt(10, 4);
  MouseState s;
  MouseStatus(s);
  PresentScreen();
  // After a report at column 10, row 4, the attribute at ((3 * 80) + 9) * 2 + 1 = 499 is changed
  // by the pointer.
  EXPECT_NE(host.LastFrame.Cells[((4 - 1) * 80 + 9) * 2 + 1],
            ScreenCells[((4 - 1) * 80 + 9) * 2 + 1]);
  host.MouseAt(100, 30);  // beyond the page of a larger window: nowhere on it
  MouseStatus(s);
  PresentScreen();
  EXPECT_EQ(std::memcmp(host.LastFrame.Cells, ScreenCells, ScreenBytes), 0);
}

TEST_F(MouseTest, TheWheelIsCountedForWhoeverAsks) {
  host.Wheel(5, 5, -1);
  host.Wheel(5, 5, -1);
  // The notches add up to -1 + -1 + 1 = -1, and the last one holds button 1.
  host.Wheel(5, 5, 1, 1);
  MouseState s;
  for (int i = 0; i < 3; ++i) MouseStatus(s);
  EXPECT_EQ(s.MouseButtons, 1) << "a notch keeps the buttons held";
  // Reading the count returns it and resets it to zero.
  EXPECT_EQ(MouseWheel(), -1);
  EXPECT_EQ(MouseWheel(), 0);
}

TEST_F(MouseTest, CatchingUpTakesQueuedReportsAndDropsTheirNotches) {
  host.MouseAt(3, 3);
  host.Wheel(3, 3, 1);
  host.Click(7, 8);
  // Takes in all three queued reports. The pointer ends where the click was, its notch is dropped
  // and the buttons read as released.
  MouseCatchUp();
  const TerminalPointer t = MouseTerminalPointer();
  EXPECT_EQ(t.Col, 7);
  EXPECT_EQ(t.Row, 8);
  EXPECT_EQ(MouseWheel(), 0);
  MouseState s;
  MouseStatus(s);
  EXPECT_EQ(s.MouseButtons, 0);
  EXPECT_EQ(s.MouseColumn, 7);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(MouseTest, WaitReleaseGivesTheLastMaskDown) {
  struct Case {
    const char* Name;
    std::vector<int> Masks;  // readings after the first
    int First;
    uint16_t Expected;
  };
  // The result is the last non-zero mask before everything is up. For 1, then 3, 2, 0 that is 2;
  // for 3, then 1, 0 it is 1. A first reading of 0 returns 0 without reading again.
  const Case cases[] = {
      {"left", {0}, 1, 1},
      {"left then right added, left released", {3, 2, 0}, 1, 2},
      {"both, right released first", {1, 0}, 3, 1},
      {"no button", {}, 0, 0},
  };
  for (const Case& c : cases) {
    for (int m : c.Masks) host.MouseAt(5, 5, m);
    // The first reading is passed in rather than queued, so only the masks after it come from the
    // host.
    MouseState first{5, 5, static_cast<int16_t>(c.First)};
    EXPECT_EQ(MouseWaitRelease(first), c.Expected) << c.Name;
  }
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(MouseTest, GetPositionDoesNotSwallowAReport) {
  MouseShow();
  host.MouseAt(10, 10, 1);
  uint16_t x, y;
  // Reads the position without consuming the queued report, so MouseStatus still sees button 1
  // held.
  MouseGetPosition(x, y);
  MouseState s;
  MouseStatus(s);
  EXPECT_EQ(s.MouseButtons, 1);
}

TEST_F(MouseTest, TextPointerInvertsTheBackgroundOfTheCellUnderIt) {
  // The text pointer's look is 0x1F ^ 0x70 = 0x6F.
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

// Starts hidden with a report at 1,1. A show followed by a hide leaves it hidden, and setting the
// position does not show it; only the second show paints it.
TEST_F(MouseTest, HideAndShowCountNests) {
  host.MouseAt(1, 1);
  MouseState s;
  MouseStatus(s);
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

// A bare ScriptedHost with no mouse: the text-pointer set-up and the show change nothing, and cell
// 1,1 keeps attribute 0x07.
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
