#include <gtest/gtest.h>

#include "console/console.h"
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
