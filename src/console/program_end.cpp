/*
 * Ends the program along one path: EndProgram runs the ExitProc chain, then the final step with
 * its text, then flushes stdio and exits, and RunError formats the error line and takes the same
 * path. Out of memory goes through a new handler that frees a reserve so that path can still
 * allocate, or, when the program is already ending, writes a fixed line and exits at once.
 */
#include "console/program_end.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

ExitHandler ExitProc = nullptr;

namespace {

constexpr int HeapOverflow = 203;
const char* const AtHeap = "0003:0040";
// Enough for the last frame, the terminal's restore and the report line.
constexpr size_t ReserveBytes = 256 * 1024;

struct ProgramEndState {
  bool Ending = false;  // a second end (from a handler) only exits
  FinalEndStep Final = nullptr;
  EmergencyEndStep Emergency = nullptr;
  void* Reserve = nullptr;
};
ProgramEndState programEnd;

}  // namespace

void SetFinalEndStep(FinalEndStep step) { programEnd.Final = step; }

void RunExitHandlers() {
  while (ExitProc != nullptr) {
    ExitHandler handler = ExitProc;
    // Cleared before the call, so the chain goes on only when the handler puts back the one it
    // found.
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
  // With a detail, the text is the error line followed by the detail and its own CR LF.
  EndProgram(code, detail.empty() ? std::string(line) : line + detail + "\r\n");
}

namespace {

void OnOutOfMemory() {
  if (programEnd.Ending || programEnd.Reserve == nullptr) {
    // Already on the way out: nothing more is allocated.
    if (programEnd.Emergency != nullptr) programEnd.Emergency();
    static const char line[] = "Runtime error 203 at 0003:0040.\r\n";
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, line, sizeof line - 1);
    _exit(HeapOverflow);
  }
  std::free(programEnd.Reserve);
  programEnd.Reserve = nullptr;
  RunError(HeapOverflow, AtHeap);
}

}  // namespace

void InstallOutOfMemoryEnd() {
  if (programEnd.Reserve == nullptr) programEnd.Reserve = std::malloc(ReserveBytes);
  std::set_new_handler(OnOutOfMemory);
}

void SetEmergencyEndStep(EmergencyEndStep step) { programEnd.Emergency = step; }
