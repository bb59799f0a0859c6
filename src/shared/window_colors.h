// Eight colour bytes of one window, the layout shared by the settings record,
// window records and the dialogs' and menus' colour sets.
#pragma once

#include <cstdint>

struct WindowColors {
  uint8_t TextFg, TextBg;      // the window's text
  uint8_t TitleFg, TitleBg;    // its title
  uint8_t BorderFg, BorderBg;  // its frame
  uint8_t HiliteFg, HiliteBg;  // highlighted text
};
static_assert(sizeof(WindowColors) == 8);
