#include "screens/colors_menu.h"
void SetColorsMenu() {}
