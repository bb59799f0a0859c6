// Reading an open bar menu off the page.
#pragma once

#include <cstdint>
#include <string>

#include "screen_probe.h"

// The item under the bar: the row among count item rows, starting at
// firstRow, whose leading cell (column col) has the bar's attribute; 0 when
// no row has it.
inline int BarItem(int col, int firstRow, int count, uint8_t barAttr) {
  for (int i = 1; i <= count; ++i)
    if (AttrAt(col, firstRow + i - 1) == barAttr) return i;
  return 0;
}

// True when some row of the page contains text.
inline bool ScreenShows(const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}
