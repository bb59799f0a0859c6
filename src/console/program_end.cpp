#include "console/program_end.h"

#include <cstdio>
#include <cstdlib>

ExitHandler ExitProc = nullptr;

namespace {

struct ProgramEndState {
  bool Ending = false;  // a second end (from a handler) only exits
  FinalEndStep Final = nullptr;
};
ProgramEndState programEnd;

}  // namespace

void SetFinalEndStep(FinalEndStep step) { programEnd.Final = step; }

void RunExitHandlers() {
  while (ExitProc != nullptr) {
    ExitHandler handler = ExitProc;
    ExitProc = nullptr;
    handler();
  }
}

void EndProgram(int code, const std::string& afterText) {
  if (!programEnd.Ending) {
    programEnd.Ending = true;
    RunExitHandlers();
    if (programEnd.Final != nullptr) programEnd.Final(afterText);
  }
  std::fflush(nullptr);
  std::exit(code);
}

void RunError(int code, const char* location, const std::string& detail) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %03d at %s.\r\n", code, location);
  EndProgram(code, detail.empty() ? std::string(line) : line + detail + "\r\n");
}
