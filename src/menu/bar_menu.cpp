#include "menu/bar_menu.h"
// Placeholder until the bar menu lands.
WindowColors MenuColorSet{};
int16_t MenuHotKeyColor = 14;
void InitMenuUnit() {}
int16_t MenuSelect(const MenuRecord&, int, int) { return 0; }
