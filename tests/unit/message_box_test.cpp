/*
 * Tests MessageBox, which draws a framed box of up to four lines and a prompt, sounds a signal,
 * waits for a key or a released mouse button and then restores what it covered. It also tests Beep
 * and its two switches. Each check of the open box runs in a host.WhenIdle callback, which then
 * queues the key that ends the wait. After MessageBox returns, the page is compared with a
 * snapshot taken before it opened.
 */
#include "windows/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "qel_fixture.h"
#include "windows/windows.h"

namespace {

// 36 characters long, which is why each prompt check reads 36 cells.
const std::string Prompt = "Press a key or button to continue...";
// The expected attributes of the box's inside and of its frame.
constexpr uint8_t TextAttr = 0x0F, BorderAttr = 0x07;

// Cells differ from their neighbours and no attribute is 0, so a cell left unrestored changes the
// snapshot.
void FillScreenWithPattern() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>('!' + i / 2 % 90);
    ScreenCells[i + 1] = static_cast<uint8_t>(i / 2 % 127 + 1);
  }
}

std::vector<uint8_t> Snapshot() { return {ScreenCells, ScreenCells + ScreenBytes}; }

}  // namespace

using MessageBoxTest = QelTest;

TEST_F(MessageBoxTest, LinesAndPromptStandWhereTheWidthAndLineCountPutThem) {
  struct Case {
    std::string Lines[4];
    // Left and Right are the first and last inner columns; the top frame edge is always checked on
    // row 9, so the first line is on row 10.
    int Left, Right, Bottom;  // inner area
    int PromptCol;            // screen column; the prompt is on the last inner row
  };
  const std::string sixty(60, 'x');
  // Width follows the longest line but has a minimum: "short" and the 38-character line both get
  // columns 18 to 59 (42 wide), while a 41-character line gets 18 to 60 and a 60-character one 8
  // to 69. Extra lines push Bottom down, from 12 for one line to 15 for four.
  const Case cases[] = {
      {{"Changes will not take affect until the", "  next time you run Qelvorn.", "", ""},
       18,
       59,
       13,
       19},
      {{sixty, "", "", ""}, 8, 69, 12, 19},
      {{"one", "two", "three", "four"}, 18, 59, 15, 19},
      {{"short", "", "", ""}, 18, 59, 12, 19},
      {{std::string(41, 'w'), "", "", ""}, 18, 60, 12, 20},
      {{std::string(73, 'm'), "", "", ""}, 2, 76, 12, 20},
  };
  for (const Case& c : cases) {
    Start({});
    FillScreenWithPattern();
    auto before = Snapshot();
    SCOPED_TRACE(c.Lines[0].substr(0, 10) + "...");
    bool checked = false;
    // All checks run while the box waits, and the queued 'x' then ends it.
    host.WhenIdle([&] {
      checked = true;
      EXPECT_EQ(CharAt(c.Left - 1, 9), 218);
      EXPECT_EQ(CharAt(c.Right + 1, 9), 191);
      EXPECT_EQ(CharAt(c.Left - 1, c.Bottom + 1), 192);
      EXPECT_EQ(CharAt(c.Right + 1, c.Bottom + 1), 217);
      EXPECT_EQ(AttrAt(c.Left - 1, 9), BorderAttr);
      EXPECT_EQ(AttrAt(c.Right + 1, c.Bottom), BorderAttr);
      // The cell after the top-left corner holds the plain edge code, which shows that no title is
      // drawn.
      EXPECT_EQ(CharAt(c.Left, 9), 196);  // no title
      for (int i = 0; i < 4; ++i) {
        int row = 10 + i;
        // Stops before the prompt row, so only rows above Bottom are checked as line rows.
        if (row >= c.Bottom) break;
        // Each line is padded with blanks to Right - Left cells from the column after the leading
        // blank; "short" in 18..59 shows 5 characters and 36 blanks.
        std::string shown = c.Lines[i] + std::string(c.Right - c.Left - c.Lines[i].size(), ' ');
        EXPECT_EQ(CharAt(c.Left, row), ' ') << row;
        EXPECT_EQ(TextAt(c.Left + 1, row, static_cast<int>(shown.size())), shown) << row;
        EXPECT_TRUE(AttrRun(c.Left, row, c.Right - c.Left + 1, TextAttr)) << row;
      }
      EXPECT_EQ(TextAt(c.PromptCol, c.Bottom, 36), Prompt);
      EXPECT_EQ(CharAt(c.PromptCol - 1, c.Bottom), ' ');
      // The prompt row keeps the text attribute across the whole inner width.
      EXPECT_TRUE(AttrRun(c.Left, c.Bottom, c.Right - c.Left + 1, TextAttr));
      host.Key('x');
    });
    MessageBox(c.Lines[0], c.Lines[1], c.Lines[2], c.Lines[3]);
    EXPECT_TRUE(checked);
    // Every cell, character and attribute, must be back as it was.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(host.Starved, 0);
  }
}

TEST_F(MessageBoxTest, ALineKeepsItsRowAndThePromptMayCoverIt) {
  // Line2 and Line3 empty: four inner rows, and the prompt is written over Line4.
  const std::string line4 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh";  // 44: W = 44
  host.WhenIdle([&] {
    // Left = 16, Right = 61; the prompt starts at window column 4.
    EXPECT_EQ(CharAt(15, 14), 192);
    // The empty second and third lines still occupy rows 11 and 12, as 44 blanks each.
    EXPECT_EQ(TextAt(17, 11, 44), std::string(44, ' '));
    EXPECT_EQ(TextAt(17, 12, 44), std::string(44, ' '));
    // Line4's character k stands at column 17 + k. The prompt covers columns 19 to 54, so only
    // "01" shows before it and line4 from index 38 (column 55) shows after it.
    EXPECT_EQ(TextAt(17, 13, 44), "01" + Prompt + line4.substr(38));
    host.Key(13);
  });
  MessageBox("first", "", "", line4);
}

TEST_F(MessageBoxTest, SignalsWithTwoFallingTonesWhateverTheBeepSwitchesSay) {
  // Both switches are set to silence Beep, yet the box still gives its two tones, so its signal
  // does not depend on them.
  BeepEnabled = false;
  BeepQuiet = true;
  // Queued before the call, so the wait ends at once.
  host.Key(' ');
  MessageBox("Hello", "", "", "");
  const std::vector<std::string> expected = {"tone 1000", "pause 80", "off",
                                             "tone 800",  "pause 80", "off"};
  EXPECT_EQ(host.Sounds, expected);
}

TEST_F(MessageBoxTest, LeavesItsInnerAreaAsWindowInTextColoursWithTheCursorHidden) {
  host.Key(' ');
  MessageBox("Hello", "", "", "");
  // The cursor shape reads 0x2000 afterwards, and the current attribute is the text attribute.
  EXPECT_EQ(VideoBiosCursorShape(), 0x2000);
  EXPECT_EQ(CurrentAttribute(), TextAttr);
  // Window position 1,1 is the box's first inner cell, screen column 18 on row 10, which proves
  // the window was left as the inner area.
  MoveCursor(1, 1);
  WriteChar('#');
  EXPECT_EQ(CharAt(18, 10), '#');
}

TEST_F(MessageBoxTest, AKeyWithoutACharacterEndsTheWaitAndIsReadWhole) {
  // A key with scan code 72 and no character is queued ahead of 'q'. It must end the wait and be
  // consumed whole, so the next key read is 'q'.
  host.Scan(72);
  host.Key('q');
  MessageBox("Hello", "", "", "");
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'q');
}

TEST_F(MessageBoxTest, AMouseButtonEndsTheWaitOnlyWhenReleased) {
  // Each single button and then two at once (mask 3).
  for (int buttons : {1, 2, 4, 3}) {
    Start({.Mouse = true});
    auto before = Snapshot();
    // Held before the box opens, so the press alone must not end the wait; the release queued from
    // the idle callback does.
    host.MouseAt(5, 5, buttons);
    bool stillOpen = false;
    host.WhenIdle([&] {
      // A one-line box puts its prompt at column 19 of row 12.
      stillOpen = TextAt(19, 12, 36) == Prompt;
      host.MouseAt(5, 5, 0);
    });
    MessageBox("Hello", "", "", "");
    EXPECT_TRUE(stillOpen) << buttons;
    EXPECT_EQ(Snapshot(), before) << buttons;
    EXPECT_EQ(host.Starved, 0) << buttons;
  }
}

TEST_F(MessageBoxTest, AWheelNotchOrMotionDoesNotEndTheWait) {
  Start({.Mouse = true});
  // Notches in both directions and a move are queued ahead of the box, and none of them ends it;
  // only the Enter queued later does.
  host.Wheel(5, 5, -1);
  host.Wheel(5, 5, 1);
  host.MouseAt(30, 12);
  bool stillOpen = false;
  host.WhenIdle([&] {
    stillOpen = TextAt(19, 12, 36) == Prompt;
    host.Key(13);
  });
  MessageBox("Hello", "", "", "");
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(KeyWaiting()) << "the key that ended it is read";
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(MessageBoxTest, WithoutAMouseOnlyAKeyEndsTheWait) {
  // The fixture's host has no mouse here, so the queued click is ignored.
  host.Click(5, 5);
  bool stillOpen = false;
  host.WhenIdle([&] {
    stillOpen = TextAt(19, 12, 36) == Prompt;
    host.Key(13);
  });
  MessageBox("Hello", "", "", "");
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(MessageBoxTest, BeepIsTwoTonesWithoutABreakAndObeysItsSwitches) {
  // Beep sounds only when Enabled is set and Quiet is not. Its two tones follow each other with no
  // "off" between them.
  struct Case {
    bool Enabled, Quiet;
    std::vector<std::string> Sounds;
  };
  const Case cases[] = {
      {true, false, {"tone 800", "pause 50", "tone 400", "pause 20", "off"}},
      {false, false, {}},
      {true, true, {}},
      {false, true, {}},
  };
  for (const Case& c : cases) {
    host.Sounds.clear();
    BeepEnabled = c.Enabled;
    BeepQuiet = c.Quiet;
    Beep();
    EXPECT_EQ(host.Sounds, c.Sounds) << c.Enabled << c.Quiet;
  }
}
