#include "screens/configure_menu.h"
void ConfigureMenu() {}
