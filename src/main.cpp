#include <cstdio>
#include <string>

#include "console/program_end.h"
#include "console/terminal_host.h"
#include "settings/main_sequence.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  std::string error;
  ConsoleHost* host = StartTerminalHost(error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  EndProgram(RunMainSequence(host, SplitCommandTail(tail)));
}
