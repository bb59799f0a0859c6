/*
 * Draws framed windows onto the console and keeps the cells beneath them. A caller fills a
 * WindowRecord with MakeWindow, then calls SaveWindowArea before DrawWindow so the copy holds the
 * old screen. Later, RestoreWindowArea copies that block back and frees it; the saved area covers
 * the inner rectangle plus one cell of frame on every side. DrawWindow leaves the console's window
 * and colours set for writing inside, and InitWindowUnit sets the shared flags and colour sets.
 */
#include "windows/windows.h"

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/cursor_shape.h"
#include "console/mouse.h"
#include "console/program_end.h"

// Set by InitWindowUnit and read by the dialogs.
bool MonoMode = false;
bool MouseAvailable = false;
uint16_t VideoSegment = 0xB800;
bool BeepEnabled = true;
bool BeepQuiet = false;
WindowColors MessageBoxColorSet{};
WindowColors GetStringColorSet{};
WindowColors YesNoColorSet{};

// Defaults to std::malloc, matching the std::free in RestoreWindowArea.
void* (*AllocateSaveBlock)(size_t bytes) = std::malloc;

namespace {

constexpr uint8_t CornerTopLeft = 218, CornerTopRight = 191;
constexpr uint8_t CornerBottomLeft = 192, CornerBottomRight = 217;
constexpr uint8_t LineHorizontal = 196, LineVertical = 179;

// The text page lies at VideoSegment; here the console's page stands in for
// either segment.
uint8_t* TextPageAt(int col, int row) {
  // Columns and rows count from 1, at two bytes per cell; with ScreenCols 80, column 1 of row 2
  // starts at byte 160.
  return &ScreenCells[((row - 1) * ScreenCols + (col - 1)) * 2];
}

// Inner width plus a frame column on each side, in bytes: Left 10 and Right 20 give 13 cells, or
// 26 bytes.
int RectangleWidthBytes(const WindowRecord& win) { return (win.Right - win.Left + 3) * 2; }

}  // namespace

void MakeWindow(WindowRecord& win, const std::string& title, uint8_t left, uint8_t top,
                uint8_t right, uint8_t bottom, uint8_t textFg, uint8_t textBg, uint8_t titleFg,
                uint8_t titleBg, uint8_t borderFg, uint8_t borderBg, uint8_t hiliteFg,
                uint8_t hiliteBg) {
  win.Left = left;
  win.Top = top;
  win.Right = right;
  win.Bottom = bottom;
  win.Title = title.substr(0, 255);
  win.Colors = {textFg, textBg, titleFg, titleBg, borderFg, borderBg, hiliteFg, hiliteBg};
  // Rows and columns each include the frame: Top 10, Bottom 12, Left 10, Right 20 give 5 × 13 × 2
  // = 130 bytes, exactly what SaveWindowArea copies.
  win.SaveSize = static_cast<int16_t>((bottom - top + 3) * (right - left + 3) * 2);
  // Null marks that no area is saved, which RestoreWindowArea skips.
  win.SaveBuffer = nullptr;
}

void MakeWindow(WindowRecord& win, const std::string& title, uint8_t left, uint8_t top,
                uint8_t right, uint8_t bottom, const WindowColors& c) {
  MakeWindow(win, title, left, top, right, bottom, c.TextFg, c.TextBg, c.TitleFg, c.TitleBg,
             c.BorderFg, c.BorderBg, c.HiliteFg, c.HiliteBg);
}

void SaveWindowArea(WindowRecord& win) {
  auto* block = static_cast<uint8_t*>(AllocateSaveBlock(static_cast<size_t>(win.SaveSize)));
  if (block == nullptr) RunError(203, "0003:0041");
  win.SaveBuffer = block;
  int rowBytes = RectangleWidthBytes(win);
  // Copies Bottom - Top + 3 rows, starting one cell above and left of the inner area; nothing is
  // clipped, so the frame must lie on the screen.
  for (int row = win.Top - 1; row <= win.Bottom + 1; ++row) {
    std::memcpy(block, TextPageAt(win.Left - 1, row), rowBytes);
    block += rowBytes;
  }
}

void RestoreWindowArea(WindowRecord& win) {
  // Null means never saved or already restored, so a second call does nothing.
  if (win.SaveBuffer == nullptr) return;
  const uint8_t* block = win.SaveBuffer;
  int rowBytes = RectangleWidthBytes(win);
  for (int row = win.Top - 1; row <= win.Bottom + 1; ++row) {
    std::memcpy(TextPageAt(win.Left - 1, row), block, rowBytes);
    block += rowBytes;
  }
  std::free(win.SaveBuffer);
  win.SaveBuffer = nullptr;
}

void DrawWindow(const WindowRecord& win) {
  SetCursor(CursorHidden);
  const int t = static_cast<int>(win.Title.size());
  const int w = win.Right - win.Left;
  // A title shows only if it fits with a space on each side and still leaves border; otherwise the
  // top edge is plain.
  const bool titled = t >= 1 && t <= w - 4;
  const int s = win.Left + w / 2 - t / 2;

  SetWindow(win.Left - 1, win.Top - 1, win.Right + 1, win.Bottom + 1);
  SetForeground(win.Colors.TextFg);
  SetBackground(win.Colors.TextBg);
  ClearWindow();
  SetWindow(1, 1, ScreenCols, ScreenRows);

  SetForeground(win.Colors.BorderFg);
  SetBackground(win.Colors.BorderBg);
  MoveCursor(win.Left - 1, win.Top - 1);
  WriteChar(CornerTopLeft);
  for (int col = win.Left; col <= win.Right; ++col) {
    // Example: with Left 10, Right 30 and title "Hi", w is 20 and s is 19. At column 18, " Hi "
    // fills columns 18 to 21, col jumps to 21, and the loop resumes at 22, which keeps col in step
    // with the cursor.
    if (titled && col == s - 1) {
      SetForeground(win.Colors.TitleFg);
      SetBackground(win.Colors.TitleBg);
      WriteText(" " + win.Title + " ");
      SetForeground(win.Colors.BorderFg);
      SetBackground(win.Colors.BorderBg);
      col = s + t;
      continue;
    }
    WriteChar(LineHorizontal);
  }
  WriteChar(CornerTopRight);

  for (int row = win.Top; row <= win.Bottom; ++row) {
    MoveCursor(win.Left - 1, row);
    WriteChar(LineVertical);
    MoveCursor(win.Right + 1, row);
    WriteChar(LineVertical);
  }

  MoveCursor(win.Left - 1, win.Bottom + 1);
  WriteChar(CornerBottomLeft);
  for (int col = win.Left; col <= win.Right; ++col) WriteChar(LineHorizontal);
  WriteChar(CornerBottomRight);

  // Afterwards the console's window is the inner area in the text colours, the state that callers
  // write into.
  SetWindow(win.Left, win.Top, win.Right, win.Bottom);
  UseTextColors(win);
}

void UseTextColors(const WindowRecord& win) {
  SetForeground(win.Colors.TextFg);
  SetBackground(win.Colors.TextBg);
}

void UseHiliteColors(const WindowRecord& win) {
  SetForeground(win.Colors.HiliteFg);
  SetBackground(win.Colors.HiliteBg);
}

void UseReverseColors(const WindowRecord& win) {
  // Example: text 7 on 0 becomes 8 on 7; the background stays within 0 to 7.
  SetForeground(win.Colors.TextBg + 8);
  SetBackground(win.Colors.TextFg % 8);
}

void InitWindowUnit() {
  MouseAvailable = MouseReset();
  // Video mode 7 selects MonoMode and segment 0xB000; any other mode gives 0xB800.
  if (StartupVideoMode == 7) {
    MonoMode = true;
    VideoSegment = 0xB000;
  } else {
    MonoMode = false;
    VideoSegment = 0xB800;
  }
  // Values in WindowColors order: text, title, border and highlight, each foreground before
  // background.
  MessageBoxColorSet = {15, 0, 15, 0, 7, 0, 15, 0};
  GetStringColorSet = {7, 0, 15, 0, 15, 0, 7, 0};
  YesNoColorSet = {15, 0, 15, 0, 15, 0, 15, 0};
  BeepEnabled = true;
  BeepQuiet = false;
}
