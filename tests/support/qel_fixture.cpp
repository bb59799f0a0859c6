#include "qel_fixture.h"

#include "app/start_units.h"
#include "console/console.h"
#include "console/program_end.h"
#include "settings/config_record.h"

void QelTest::Start(HostOptions options) {
  host = ScriptedHost{};
  host.Mouse = options.Mouse;
  host.Mode = options.Mode;
  // A program starts once; a test starts the units again, so the chain of
  // end handlers starts empty each time.
  ExitProc = nullptr;
  StartUnits(&host);
  SetDefaultConfig(Config);
  ConfigDir.clear();
}

void QelTest::TearDown() { ConnectConsoleHost(nullptr); }
