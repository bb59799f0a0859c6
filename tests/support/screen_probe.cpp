/*
 * Reads ScreenCells as character and attribute byte pairs, row by row with ScreenCols cells each,
 * from 1-based columns and rows.
 */
#include "screen_probe.h"

#include "console/console.h"

uint8_t CharAt(int col, int row) { return ScreenCells[((row - 1) * ScreenCols + col - 1) * 2]; }
uint8_t AttrAt(int col, int row) { return ScreenCells[((row - 1) * ScreenCols + col - 1) * 2 + 1]; }

std::string TextAt(int col, int row, int count) {
  if (count < 0) count = ScreenCols - col + 1;
  std::string s;
  // Stops at the row's end: col 78, count 5 on 80 columns gives 3 characters.
  for (int c = col; c < col + count && c <= ScreenCols; ++c)
    s.push_back(static_cast<char>(CharAt(c, row)));
  return s;
}

std::string RowText(int row) { return TextAt(1, row); }

bool AttrRun(int col, int row, int count, uint8_t attr) {
  for (int c = col; c < col + count; ++c)
    if (AttrAt(c, row) != attr) return false;
  return true;
}
