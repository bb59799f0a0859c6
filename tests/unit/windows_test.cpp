/*
 * Checks the window unit against the emulated text screen. MakeWindow only fills a WindowRecord.
 * SaveWindowArea copies the framed rectangle into a block. DrawWindow paints the frame, title and
 * inner area and leaves the console writing there. RestoreWindowArea writes the block back and
 * clears the record's pointer. Most tests fill ScreenCells with a pattern, run save, draw and
 * restore in that order, then compare bytes, attributes or cursor state; others cover the colour
 * selectors, InitWindowUnit's start-up choices and the exit on a failed allocation.
 */
#include "windows/windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/cursor_shape.h"
#include "qel_fixture.h"

namespace {

constexpr uint8_t TopLeft = 218, TopRight = 191, BottomLeft = 192, BottomRight = 217;
constexpr uint8_t Horizontal = 196, Vertical = 179;

// Distinct colours for every part of the frame, so a cell in the wrong
// colours shows.
constexpr WindowColors Distinct{14, 1, 15, 4, 10, 2, 12, 5};
// Attributes put the background in the high nibble, so from Distinct text 14 on 1 gives 0x1E,
// title 15 on 4 gives 0x4F and border 10 on 2 gives 0x2A.
constexpr uint8_t TextAttr = 0x1E, TitleAttr = 0x4F, BorderAttr = 0x2A;

// Every character code and many attributes, so a restore that misses or
// shifts a byte shows.
void FillScreenWithPattern() {
  // Cell n gets character 7n and attribute 13n + 5, both mod 256; since 7 is odd, any 256
  // consecutive cells use every character code.
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>(i * 7 / 2);
    ScreenCells[i + 1] = static_cast<uint8_t>(i * 13 / 2 + 5);
  }
}

std::vector<uint8_t> Snapshot() { return {ScreenCells, ScreenCells + ScreenBytes}; }

}  // namespace

using WindowsTest = QelTest;

TEST_F(WindowsTest, MakeWindowFillsTheRecordAndDrawsNothing) {
  FillScreenWithPattern();
  auto before = Snapshot();
  SetForeground(3);
  uint8_t attr = CurrentAttribute();
  WindowRecord win;
  MakeWindow(win, "Title", 7, 5, 74, 9, 1, 2, 3, 4, 5, 6, 7, 0);
  EXPECT_EQ(win.Left, 7);
  EXPECT_EQ(win.Top, 5);
  EXPECT_EQ(win.Right, 74);
  EXPECT_EQ(win.Bottom, 9);
  EXPECT_EQ(win.Title, "Title");
  const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 0};
  EXPECT_EQ(std::memcmp(&win.Colors, expected, 8), 0);
  // The save area adds the frame on each side: rows 5..9 become 4..10, which is 7 rows, and
  // columns 7..74 become 6..75, which is 70 columns, at 2 bytes a cell.
  EXPECT_EQ(win.SaveSize, (9 - 5 + 3) * (74 - 7 + 3) * 2);
  EXPECT_EQ(win.SaveBuffer, nullptr);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CurrentAttribute(), attr);

  MakeWindow(win, "", 2, 2, 79, 24, Distinct);
  // 2..79 by 2..24 plus its frame is all 80 by 25 cells.
  EXPECT_EQ(win.SaveSize, 4000);
}

TEST_F(WindowsTest, FrameCornersLinesAndInnerAreaInTheirColours) {
  FillScreenWithPattern();
  auto before = Snapshot();
  WindowRecord win;
  MakeWindow(win, "", 10, 5, 20, 8, Distinct);
  SaveWindowArea(win);
  DrawWindow(win);

  // An empty title: corner, Right - Left + 1 line characters, corner.
  EXPECT_EQ(TextAt(9, 4, 13),
            std::string(1, TopLeft) + std::string(11, Horizontal) + char(TopRight));
  EXPECT_EQ(TextAt(9, 9, 13),
            std::string(1, BottomLeft) + std::string(11, Horizontal) + char(BottomRight));
  EXPECT_TRUE(AttrRun(9, 4, 13, BorderAttr));
  EXPECT_TRUE(AttrRun(9, 9, 13, BorderAttr));
  // Side edges are columns 9 and 21; the 11 cells between them are blanked in the text attribute.
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(CharAt(9, row), Vertical) << row;
    EXPECT_EQ(CharAt(21, row), Vertical) << row;
    EXPECT_EQ(AttrAt(9, row), BorderAttr) << row;
    EXPECT_EQ(AttrAt(21, row), BorderAttr) << row;
    EXPECT_EQ(TextAt(10, row, 11), std::string(11, ' ')) << row;
    EXPECT_TRUE(AttrRun(10, row, 11, TextAttr)) << row;
  }
  // Nothing outside the frame is touched.
  for (int row = 3; row <= 10; ++row)
    for (int col : {8, 22}) {
      // Byte offset of a 1-based column and row, with the attribute at i + 1; columns 8 and 22 and
      // rows 3 and 10 lie just outside the frame.
      size_t i = ((row - 1) * ScreenCols + col - 1) * 2;
      EXPECT_EQ(ScreenCells[i], before[i]) << col << "," << row;
      EXPECT_EQ(ScreenCells[i + 1], before[i + 1]) << col << "," << row;
    }
  RestoreWindowArea(win);
}

TEST_F(WindowsTest, TitleIsCentredOnTheTopEdgeOrLeftOutWhenTooLong) {
  struct Case {
    int Left, Right, TitleLength;
    int Start;  // first title column, 0 when the title is not drawn
  };
  // Start is Left + (Right - Left + 1 - TitleLength) / 2, and a non-empty title is drawn only when
  // it is at most Right - Left - 4 long: for 10..30, length 16 starts at 10 + 5 / 2 = 12, while
  // length 17 leaves a plain line.
  const Case cases[] = {
      {7, 74, 27, 27},   // title at 27..53, blanks at 26 and 54
      {10, 30, 16, 12},  // w - 4: one line character before, two after
      {10, 31, 17, 12},  // w - 4 with an odd width
      {10, 30, 17, 0},   // w - 3: not drawn
      {10, 30, 200, 0},  // far longer than the window
      {10, 30, 1, 20},  {10, 30, 0, 0},
  };
  for (const Case& c : cases) {
    Start({});
    std::string title;
    for (int i = 0; i < c.TitleLength; ++i) title.push_back(static_cast<char>('a' + i % 26));
    WindowRecord win;
    MakeWindow(win, title, c.Left, 5, c.Right, 7, Distinct);
    SaveWindowArea(win);
    DrawWindow(win);
    SCOPED_TRACE(testing::Message() << c.Left << ".." << c.Right << " title " << c.TitleLength);
    EXPECT_EQ(CharAt(c.Left - 1, 4), TopLeft);
    EXPECT_EQ(CharAt(c.Right + 1, 4), TopRight);
    for (int col = c.Left; col <= c.Right; ++col) {
      // The blanks on either side of the title take the title attribute too; every other top-edge
      // column stays a line character in the border attribute.
      bool inTitle = c.Start > 0 && col >= c.Start - 1 && col <= c.Start + c.TitleLength;
      uint8_t expectedChar = Horizontal;
      if (inTitle) {
        bool blank = col == c.Start - 1 || col == c.Start + c.TitleLength;
        expectedChar = blank ? ' ' : static_cast<uint8_t>(title[col - c.Start]);
      }
      EXPECT_EQ(CharAt(col, 4), expectedChar) << "column " << col;
      EXPECT_EQ(AttrAt(col, 4), inTitle ? TitleAttr : BorderAttr) << "column " << col;
    }
    RestoreWindowArea(win);
  }
}

TEST_F(WindowsTest, DrawWindowLeavesTheInnerAreaAsWindowWithTextColoursAndHiddenCursor) {
  SetCursor(CursorNormal);
  WindowRecord win;
  MakeWindow(win, "", 30, 10, 34, 11, Distinct);
  SaveWindowArea(win);
  DrawWindow(win);
  // DrawWindow sets cursor shape 0x2000 and the text attribute, and puts the cursor at 1,1 counted
  // from the inner area's corner at 30,10.
  EXPECT_EQ(VideoBiosCursorShape(), 0x2000);
  EXPECT_EQ(CurrentAttribute(), TextAttr);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 1);
  WriteChar('A');
  EXPECT_EQ(CharAt(30, 10), 'A');
  MoveCursor(1, 1);
  // Wraps and scrolls inside the inner area; the frame stays whole.
  WriteText("0123456789abcdefgh");
  EXPECT_EQ(TextAt(30, 10, 5), "abcde");
  EXPECT_EQ(TextAt(30, 11, 5), "fgh  ");
  EXPECT_EQ(CharAt(29, 10), Vertical);
  EXPECT_EQ(CharAt(35, 11), Vertical);
  EXPECT_EQ(CharAt(30, 12), Horizontal);
  EXPECT_EQ(CharAt(30, 9), Horizontal);
  RestoreWindowArea(win);
}

TEST_F(WindowsTest, SaveBlockHoldsTheRectangleRowByRow) {
  FillScreenWithPattern();
  WindowRecord win;
  MakeWindow(win, "", 5, 3, 8, 4, Distinct);
  SaveWindowArea(win);
  ASSERT_NE(win.SaveBuffer, nullptr);
  const int rowBytes = (8 - 5 + 3) * 2;
  // Window 5..8 by 3..4 saves columns 4..9 of rows 2..5, so block row r, 12 bytes long, matches
  // screen row 2 + r from column 4 with no gap between rows.
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(std::memcmp(win.SaveBuffer + r * rowBytes,
                          &ScreenCells[((2 + r - 1) * ScreenCols + 3) * 2], rowBytes),
              0)
        << "row " << r;
  RestoreWindowArea(win);
}

TEST_F(WindowsTest, NestedWindowsPutTheScreenBackByteForByte) {
  FillScreenWithPattern();
  auto before = Snapshot();
  SetWindow(3, 3, 40, 20);
  SetForeground(11);
  SetBackground(3);

  WindowRecord outer, inner, whole;
  MakeWindow(outer, "Outer", 5, 4, 60, 15, Distinct);
  SaveWindowArea(outer);
  DrawWindow(outer);
  WriteText("inside the outer window");
  auto withOuter = Snapshot();

  // The inner window overlaps the outer one and runs past it, so its block holds both outer-window
  // cells and pattern cells.
  MakeWindow(inner, "Inner", 20, 8, 70, 22, MessageBoxColorSet);
  SaveWindowArea(inner);
  DrawWindow(inner);
  WriteText("inside the inner window");
  RestoreWindowArea(inner);
  EXPECT_EQ(inner.SaveBuffer, nullptr);
  EXPECT_EQ(Snapshot(), withOuter);
  // The restore leaves the console as the last drawing left it.
  EXPECT_EQ(CurrentAttribute(), 0x0F);
  MoveCursor(1, 1);
  WriteChar('#');
  // Writes still land at the inner area's corner, 20,8: the restore puts back screen bytes but not
  // the console window or the colours set before it.
  EXPECT_EQ(CharAt(20, 8), '#');
  std::memcpy(ScreenCells, withOuter.data(), ScreenBytes);

  RestoreWindowArea(outer);
  EXPECT_EQ(outer.SaveBuffer, nullptr);
  EXPECT_EQ(Snapshot(), before);

  // The largest window, and a record drawn again after its restore.
  MakeWindow(whole, "", 2, 2, 79, 24, Distinct);
  // A second round shows that a restored record can be saved and drawn again; this rectangle saves
  // the whole screen.
  for (int round = 0; round < 2; ++round) {
    SaveWindowArea(whole);
    DrawWindow(whole);
    RestoreWindowArea(whole);
    EXPECT_EQ(Snapshot(), before) << "round " << round;
  }
}

TEST_F(WindowsTest, ColourSelectorsComposeTheirPairs) {
  struct Case {
    uint8_t TextFg, TextBg;
    uint8_t Reverse;
  };
  // Only the text pair varies; title and border are 1 on 1 and the highlight is 12 on 5, so
  // UseHiliteColors gives 5 << 4 | 12 = 0x5C each time.
  for (Case c : {Case{7, 0, 0x78}, Case{15, 1, 0x79}, Case{14, 6, 0x6E}, Case{0, 7, 0x0F}}) {
    WindowRecord win;
    MakeWindow(win, "", 10, 10, 20, 12, c.TextFg, c.TextBg, 1, 1, 1, 1, 12, 5);
    UseReverseColors(win);
    EXPECT_EQ(CurrentAttribute(), c.Reverse) << int(c.TextFg) << " on " << int(c.TextBg);
    UseTextColors(win);
    EXPECT_EQ(CurrentAttribute(), c.TextBg << 4 | c.TextFg);
    UseHiliteColors(win);
    EXPECT_EQ(CurrentAttribute(), 0x5C);
  }
}

TEST_F(WindowsTest, InitWindowUnitDecidesModeMouseAndDialogColours) {
  struct Case {
    bool Mouse;
    int Mode;
    bool Mono;
    uint16_t Segment;
  };
  for (Case c :
       {Case{false, 3, false, 0xB800}, Case{true, 7, true, 0xB000}, Case{true, 3, false, 0xB800}}) {
    Start({.Mouse = c.Mouse, .Mode = c.Mode});
    EXPECT_EQ(MouseAvailable, c.Mouse);
    EXPECT_EQ(MonoMode, c.Mono);
    EXPECT_EQ(VideoSegment, c.Segment);
  }
  BeepEnabled = false;
  BeepQuiet = true;
  InitWindowUnit();
  EXPECT_TRUE(BeepEnabled);
  EXPECT_FALSE(BeepQuiet);
  const uint8_t message[8] = {15, 0, 15, 0, 7, 0, 15, 0};
  const uint8_t getString[8] = {7, 0, 15, 0, 15, 0, 7, 0};
  const uint8_t yesNo[8] = {15, 0, 15, 0, 15, 0, 15, 0};
  EXPECT_EQ(std::memcmp(&MessageBoxColorSet, message, 8), 0);
  EXPECT_EQ(std::memcmp(&GetStringColorSet, getString, 8), 0);
  EXPECT_EQ(std::memcmp(&YesNoColorSet, yesNo, 8), 0);
}

TEST_F(WindowsTest, FailedSaveBlockAllocationIsRuntimeError203) {
  WindowRecord win;
  MakeWindow(win, "", 10, 10, 20, 12, Distinct);
  // EXPECT_EXIT runs this block in a child process, so swapping AllocateSaveBlock there leaves
  // later tests alone; the child must exit with code 203 after printing the error with two
  // four-digit hex numbers.
  EXPECT_EXIT(
      {
        AllocateSaveBlock = [](size_t) -> void* { return nullptr; };
        SaveWindowArea(win);
      },
      testing::ExitedWithCode(203), "Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}
