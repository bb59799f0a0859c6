// Runs a program without a terminal, the way a script does: standard input
// from a string, standard output and error caught, no controlling terminal.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  int Status = -1;  // the exit status; -1 when it did not exit normally
  std::string Out;
  std::string Err;
};

// env is the child's whole environment ("NAME=value" each).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, const std::string& input = "");
