#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/text_commands.h"
#include "console/program_end.h"
#include "console/terminal/terminal_host.h"
#include "settings/config_file.h"

int main(int argc, char** argv) {
  const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (line.Action != CommandAction::Screens) return RunTextCommand(line, stdin, stdout, stderr);
  ConfigFileGiven = line.File;

  // The character type only: it names the terminal's character set (UTF-8
  // or another); nothing else of the program depends on the locale.
  std::setlocale(LC_CTYPE, "");
  std::string error;
  ConsoleHost* host = StartTerminalHost(error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SetEmergencyEndStep(RestoreTerminalAtOnce);
  InstallOutOfMemoryEnd();
  EndProgram(RunMainSequence(host, SplitCommandTail(CommandTail(line))));
}
