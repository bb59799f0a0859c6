/*
 * Checks how terminal facts become display traits. DescribeTerminal takes the TERM name, the
 * terminfo color count, whether a mouse key capability exists and the NO_COLOR value; EscDelayFrom
 * parses an escape delay setting.
 */
#include "console/terminal/terminal_caps.h"

#include <gtest/gtest.h>

TEST(TerminalCapsTest, WhatATerminalCountsAs) {
  struct Case {
    const char* Term;
    int Colors;
    bool Kmous;
    const char* NoColor;
    bool Mono, BrightViaBold, Linux, Mouse;
  };
  // A NO_COLOR that is set but empty leaves color on. A color count of -1 means mono, and 8 colors
  // means bright colors come by bold.
  const Case cases[] = {
      {"xterm-256color", 256, true, nullptr, false, false, false, true},
      {"xterm-256color", 256, true, "1", true, false, false, true},  // NO_COLOR
      {"xterm-256color", 256, true, "", false, false, false, true},  // set but empty
      {"tmux-256color", 256, true, nullptr, false, false, false, true},
      {"screen", 8, true, nullptr, false, true, false, true},
      {"rxvt-unicode", 88, false, nullptr, false, false, false, true},
      {"linux", 8, true, nullptr, false, true, true, false},
      {"vt100", -1, false, nullptr, true, false, false, false},
      {"xterm-mono", -1, true, nullptr, true, false, false, true},
      {"dumb", -1, false, nullptr, true, false, false, false},
      {"someterm", 16, true, nullptr, false, false, false, true},  // says so in terminfo
      {"ansi", 8, false, nullptr, false, true, false, false},
  };
  for (const Case& c : cases) {
    TerminalTraits t = DescribeTerminal(c.Term, c.Colors, c.Kmous, c.NoColor);
    SCOPED_TRACE(std::string(c.Term) + (c.NoColor ? " NO_COLOR" : ""));
    EXPECT_EQ(t.Mono, c.Mono);
    EXPECT_EQ(t.BrightViaBold, c.BrightViaBold);
    EXPECT_EQ(t.LinuxConsole, c.Linux);
    EXPECT_EQ(t.Mouse, c.Mouse);
  }
}

TEST(TerminalCapsTest, EscDelayFromTheEnvironment) {
  // A missing, empty, non-numeric or negative text falls back to 25, while 0 is kept.
  EXPECT_EQ(EscDelayFrom(nullptr), 25);
  EXPECT_EQ(EscDelayFrom(""), 25);
  EXPECT_EQ(EscDelayFrom("100"), 100);
  EXPECT_EQ(EscDelayFrom("0"), 0);
  EXPECT_EQ(EscDelayFrom("fast"), 25);
  EXPECT_EQ(EscDelayFrom("-5"), 25);
}
