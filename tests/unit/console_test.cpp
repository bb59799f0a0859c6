#include "console/console.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "console/mouse.h"
#include "qel_fixture.h"

using ConsoleTest = QelTest;

TEST_F(ConsoleTest, WritesWrapAtTheWindowEdgeAndScrollInside) {
  SetWindow(10, 5, 14, 6);
  SetForeground(14);
  SetBackground(1);
  WriteText("abcdefghijkl");
  // "abcde" scrolled off, "fghij" moved up, "kl" on the last line.
  EXPECT_EQ(TextAt(10, 5, 5), "fghij");
  EXPECT_EQ(TextAt(10, 6, 5), "kl   ");
  EXPECT_EQ(AttrAt(13, 6), 0x1E);
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CharAt(9, 5), ' ');
  EXPECT_EQ(CharAt(15, 5), ' ');
}

TEST_F(ConsoleTest, ControlCharactersMoveTheCursor) {
  SetWindow(3, 3, 20, 10);
  WriteText("abc\b\bX\rY\nZ");
  EXPECT_EQ(TextAt(3, 3, 3), "YXc");
  EXPECT_EQ(CharAt(4, 4), 'Z');
  WriteChar(7);
  EXPECT_EQ(host.Sounds.front(), "tone 800");
}

TEST_F(ConsoleTest, ColourSettersComposeTheAttribute) {
  SetForeground(12);
  SetBackground(9);  // background taken modulo 8
  EXPECT_EQ(CurrentAttribute(), 0x1C);
  SetForeground(18);  // 16 and above set the blink bit
  EXPECT_EQ(CurrentAttribute(), 0x92);
}

TEST_F(ConsoleTest, KeysWithoutACharacterGiveZeroThenTheScanCode) {
  host.Scan(72);
  host.Key('a');
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 0);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 72);
  EXPECT_EQ(GetKey(), 'a');
}

TEST_F(ConsoleTest, CtrlBreakEndsAtTheNextKeyRead) {
  host.Break();
  EXPECT_EXIT(GetKey(), testing::ExitedWithCode(255), "\\^C");
}

TEST_F(ConsoleTest, APollingLoopSleepsInTheHostInsteadOfSpinning) {
  int idleSteps = 0;
  host.WhenIdle([&] {
    ++idleSteps;
    host.Key('k');
  });
  int polls = 0;
  while (!KeyWaiting()) ++polls;
  EXPECT_EQ(GetKey(), 'k');
  EXPECT_EQ(idleSteps, 1);
  EXPECT_LE(polls, 3) << "the loop should have been put to sleep after a few empty polls";
  EXPECT_GE(host.FramesPresented, 1) << "the page is shown before the wait";
}

TEST_F(ConsoleTest, APollingLoopThatChangesThePageIsNotPutToSleep) {
  // A loop that draws between polls (a menu bar walking toward the pointer)
  // keeps running until it stops changing the page.
  int idleSteps = 0;
  host.WhenIdle([&] { ++idleSteps; });
  int drawn = 0;
  while (drawn < 10) {
    EXPECT_FALSE(KeyWaiting());
    MoveCursor(drawn + 1, 1);
    WriteChar('x');
    ++drawn;
  }
  EXPECT_EQ(idleSteps, 0);
  EXPECT_EQ(host.Starved, 0);
}

// Arguments outside the rules leave everything as it was: a window must lie
// inside the screen with its corners in order, a cursor position inside the
// window. A window past the screen's edge would let writes run outside the
// page.
TEST_F(ConsoleTest, WindowsAndCursorPositionsOutsideTheRulesAreIgnored) {
  struct Window {
    int X1, Y1, X2, Y2;
  };
  const Window refused[] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25},
                            {1, 1, 80, 26}, {10, 5, 9, 6},  {10, 5, 12, 4},
                            {-5, 1, 3, 3},  {81, 1, 81, 1}, {1, 26, 80, 26}};
  for (const Window& w : refused) {
    SetWindow(20, 10, 29, 11);
    MoveCursor(3, 2);
    SetWindow(w.X1, w.Y1, w.X2, w.Y2);
    EXPECT_EQ(CursorCol(), 3) << w.X1 << "," << w.Y1 << "," << w.X2 << "," << w.Y2;
    EXPECT_EQ(CursorRow(), 2);
    // Still the old window: ten columns wide, wrapping into its second line.
    WriteText("0123456789AB");
    EXPECT_EQ(TextAt(20, 11, 4), "89AB");
  }

  SetWindow(20, 10, 29, 11);
  for (auto [col, row] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{11, 1}, std::pair{1, 3}}) {
    MoveCursor(2, 1);
    MoveCursor(col, row);
    EXPECT_EQ(CursorCol(), 2) << col << "," << row;
    EXPECT_EQ(CursorRow(), 1);
  }
  MoveCursor(10, 2);
  EXPECT_EQ(CursorCol(), 10) << "the window's last cell is inside";
}

TEST_F(ConsoleTest, BackspaceStopsAtTheWindowsLeftEdge) {
  SetWindow(30, 4, 40, 6);
  WriteText("ab\b\b\b\bX");
  EXPECT_EQ(TextAt(29, 4, 4), " Xb ");
  EXPECT_EQ(CursorCol(), 2);
}

TEST_F(ConsoleTest, TonesBelow19HzAreIgnoredAndPauseWaitsInTheHost) {
  ToneOn(18);
  ToneOn(0);
  ToneOn(19);
  Pause(35);
  ToneOff();
  EXPECT_EQ(host.Sounds, (std::vector<std::string>{"tone 19", "pause 35", "off"}));
}

TEST_F(ConsoleTest, CtrlBreakAlsoEndsAtTheNextMouseReading) {
  // A click still being released must not act after the user asked to stop.
  Start({.Mouse = true});
  host.Break();
  host.MouseAt(10, 10, 1);
  EXPECT_EXIT(
      {
        MouseState state;
        MouseStatus(state);
        std::fputs("the click was read\n", stderr);
      },
      testing::ExitedWithCode(255), "^\\^C");
}
