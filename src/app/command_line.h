// The command line: the DOS words "/nc" and "/m" for the screens, and the
// options beginning with "--" that read or change the settings file from a
// script. No DOS caller passes "--", so the two never clash.
#pragma once

#include <string>
#include <vector>

enum class CommandAction {
  Screens,  // the configuration screens in this terminal
  Help,
  Version,
  Print,    // every setting as "key = value"
  Get,      // one setting's value
  Set,      // KEY=VALUE pairs from the command line
  SetFrom,  // "key = value" lines from a file or standard input
  Error,    // a usage error: Error says what
};

struct CommandLine {
  CommandAction Action = CommandAction::Screens;
  std::string File;                     // --file; empty when not given
  std::vector<std::string> Values;      // the key, the pairs, or the file
  std::vector<std::string> PlainWords;  // every word not of an option, in order
  std::string Error;
};

// args are argv[1..]. Unknown words beginning with "--" are errors; every
// other word is kept for the screens, which look at the first two only.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The plain words as one DOS command tail.
std::string CommandTail(const CommandLine& line);

// The text of --help; path is the settings file that would be used.
std::string HelpText(const std::string& path, bool exists);
// The text of --version.
std::string VersionText();
