#include "console/program_end.h"

#include <cstdio>
#include <cstdlib>

#include "console/console.h"

ExitHandler ExitProc = nullptr;

void RunExitHandlers() {
  while (ExitProc != nullptr) {
    ExitHandler handler = ExitProc;
    ExitProc = nullptr;
    handler();
  }
}

void EndProgram(int code, const std::string& afterText) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    RunExitHandlers();
    if (ConsoleHost* host = ConsoleHostInUse()) {
      PresentScreen();
      host->Shutdown();
      if (!afterText.empty()) host->WriteAfterShutdown(afterText);
    }
  }
  std::fflush(nullptr);
  std::exit(code);
}

void RunError(int code, const char* location) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.\r\n", code, location);
  EndProgram(code, line);
}
