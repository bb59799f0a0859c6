// The pop-up bar menu: items, a moving bar, hot keys and mouse steering.
#pragma once

#include <cstdint>
#include <string>

#include "shared/window_colors.h"

constexpr int MenuMaxItems = 20;
constexpr size_t MenuTitleCapacity = 74;
constexpr size_t MenuHotKeysCapacity = 20;
constexpr size_t MenuItemCapacity = 78;

// Filled by the caller. Texts longer than their capacity count only up to it.
struct MenuRecord {
  std::string MenuTitle;                // capacity 74
  std::string HotKeys;                  // capacity 20; letter i belongs to item i
  std::string Items[MenuMaxItems + 1];  // 1..20, capacity 78 each; [0] unused
  int16_t CurrentItem = 1;
  int16_t ItemCount = 0;
};

extern WindowColors MenuColorSet;
extern int16_t MenuHotKeyColor;

void InitMenuUnit();
// Writes one column of the menu colour table: monochrome or colour. Start-up
// calls it again once the "/m" option has made the screen monochrome.
void SetMenuColors(bool mono);
// The chosen item's number, or 0 for a cancel. Works on its own copy of menu;
// the screen and the mouse pointer are as before when it returns.
int16_t MenuSelect(const MenuRecord& menu, int column, int row);
