// The options that run without the screens: help, version, and reading or
// changing the settings file as text. They need no terminal, so they work in
// scripts and pipes.
#pragma once

#include <cstdio>

#include "app/command_line.h"

// Carries out line (any action but Screens) and returns the exit status:
// 0 done, 2 a usage or value error, or the save's own status when writing
// the file fails. Results go to out, messages to err; --set-from - reads in.
int RunTextCommand(const CommandLine& line, std::FILE* in, std::FILE* out, std::FILE* err);
