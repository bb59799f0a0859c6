#include "qel_fixture.h"

#include "console/console.h"
#include "console/cursor_shape.h"
#include "console/mouse.h"
#include "console/program_end.h"
#include "menu/bar_menu.h"
#include "settings/config_record.h"
#include "windows/windows.h"

void QelTest::Start(HostOptions options) {
  host = ScriptedHost{};
  host.Mouse = options.Mouse;
  host.Mode = options.Mode;
  ExitProc = nullptr;
  InitConsole(&host);
  InitMouseUnit();
  InitCursorUnit();
  InitWindowUnit();
  InitMenuUnit();
  SetDefaultConfig(Config);
  ConfigDir.clear();
}
