#include <clocale>
#include <cstdio>
#include <string>

#include "app/main_sequence.h"
#include "console/program_end.h"
#include "console/terminal/terminal_host.h"

int main(int argc, char** argv) {
  // The character type only: ncursesw learns from it that the terminal
  // speaks UTF-8; nothing else of the program depends on the locale.
  std::setlocale(LC_CTYPE, "");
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
