#include "app/start_units.h"

#include "console/console.h"
#include "console/cursor_shape.h"
#include "console/mouse.h"
#include "menu/bar_menu.h"
#include "windows/windows.h"

void StartUnits(ConsoleHost* host) {
  // The host stands for the machine and its mouse driver, which exist
  // before the program starts.
  ConnectConsoleHost(host);
  // The window unit reads the video mode the console found; the menu unit
  // reads the window unit's MonoMode.
  InitMouseUnit();
  InitConsole();
  InitCursorUnit();
  InitWindowUnit();
  InitMenuUnit();
}
