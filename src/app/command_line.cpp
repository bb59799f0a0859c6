/*
 * Turns the argument list into a CommandLine and builds the fixed help and version texts. Words
 * that do not begin with "--" are kept in order as plain words, which CommandTail joins back into
 * one line. Option words are looked up in the table and take their values either after "=" or from
 * the words that follow. --file only names the settings file and can stand beside one action. A
 * second action, an unknown option or a missing value makes the result an Error action with a
 * message and no values.
 */
#include "app/command_line.h"

#include <string_view>

#ifndef QELCFG_VERSION
// Used only when the build does not define the version string, so VersionText always has something
// to print.
#define QELCFG_VERSION "unknown"
#endif

namespace {

// One row of the option table: the exact word to match, the action it sets, and whether it needs
// at least one value.
struct OptionSpec {
  const char* Name;
  CommandAction Action;  // Screens for --file, which only names the file
  bool TakesValue;
};

const OptionSpec Options[] = {
    {"--help", CommandAction::Help, false},       {"--version", CommandAction::Version, false},
    {"--file", CommandAction::Screens, true},     {"--print", CommandAction::Print, false},
    {"--get", CommandAction::Get, true},          {"--set", CommandAction::Set, true},
    {"--set-from", CommandAction::SetFrom, true},
};

// Only a leading "--" marks an option, so "/m", "/nc" and a lone "-" (standard input for
// --set-from) are plain words or values.
bool IsOptionWord(std::string_view word) { return word.substr(0, 2) == "--"; }

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : Options)
    if (name == option.Name) return &option;
  return nullptr;
}

// Takes the line by value, so the plain words and the file gathered before the failure are kept.
// Only the action, the error and the values are replaced.
CommandLine Fail(CommandLine line, const std::string& error) {
  line.Action = CommandAction::Error;
  line.Error = error;
  line.Values.clear();
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool actionGiven = false;
  std::string actionName;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (!IsOptionWord(word)) {
      line.PlainWords.push_back(word);
      continue;
    }
    // --name=value is the same as --name value.
    size_t equals = word.find('=');
    // With no "=", equals is npos and the whole word is the name. "--get=width" gives the name
    // "--get" and the value "width". "--get=" gives an empty value, which is still a value.
    std::string name = word.substr(0, equals);
    const OptionSpec* option = FindOption(name);
    if (option == nullptr) return Fail(line, "unknown option " + word);
    std::vector<std::string> values;
    if (equals != std::string::npos) {
      // An "=" on a flag such as "--print=x" fails here, before any word after it is taken.
      if (!option->TakesValue) return Fail(line, name + " takes no value");
      values.push_back(word.substr(equals + 1));
    }
    if (option->TakesValue && values.empty()) {
      // The value must be the next word and must not itself be an option word, so "--get --print"
      // fails with "--get needs a value".
      if (i + 1 >= args.size() || IsOptionWord(args[i + 1]))
        return Fail(line, name + " needs a value");
      values.push_back(args[++i]);
    }
    // --set takes every following word up to the next option.
    if (option->Action == CommandAction::Set)
      while (i + 1 < args.size() && !IsOptionWord(args[i + 1])) values.push_back(args[++i]);

    // --file sets no action and takes exactly one value, and TakesValue guarantees that values[0]
    // exists. "--file=" or an empty next word fails here, as does a second --file.
    if (option->Action == CommandAction::Screens) {
      if (!line.File.empty()) return Fail(line, "--file is given twice");
      if (values[0].empty()) return Fail(line, "--file needs a path");
      line.File = values[0];
      continue;
    }
    // Any second action fails, including the same one twice. "--print --get k" fails with "--print
    // and --get cannot be combined".
    if (actionGiven) return Fail(line, actionName + " and " + name + " cannot be combined");
    actionGiven = true;
    actionName = name;
    line.Action = option->Action;
    line.Values = values;
  }
  // If no action option appears, Action keeps the value it has in a default-built CommandLine.
  return line;
}

// Joins the plain words with single spaces. With no plain words the result is empty, and quoting
// is not restored.
std::string CommandTail(const CommandLine& line) {
  std::string tail;
  for (const std::string& word : line.PlainWords) {
    if (!tail.empty()) tail += ' ';
    tail += word;
  }
  return tail;
}

// Only the settings path and the exists flag change the text. Everything else is fixed.
std::string HelpText(const std::string& path, bool exists) {
  return "Usage: qelcfg [/nc] [/m] [--file PATH]\n"
         "       qelcfg [--file PATH] --print | --get KEY | --set KEY=VALUE...\n"
         "       qelcfg [--file PATH] --set-from FILE|-\n"
         "       qelcfg --help | --version\n"
         "\n"
         "The configuration utility of the Qelvorn shell (QEL). Without an option\n"
         "beginning with --, it shows its configuration screens in this terminal and\n"
         "asks at the end whether to write the settings file QEL.cfg.\n"
         "\n"
         "Options:\n"
         "  /nc                 do not clear the screen at start (first word only)\n"
         "  /m                  monochrome menus (first or second word)\n"
         "  --file PATH         use the settings file PATH instead of the one in $QEL\n"
         "  --print             print every setting, one \"key = value\" line each\n"
         "  --get KEY           print the value of one setting\n"
         "  --set KEY=VALUE...  change settings and write the file\n"
         "  --set-from FILE     change the settings listed in FILE (- for standard\n"
         "                      input), in the form --print writes, and write the file\n"
         "  --help              show this help\n"
         "  --version           show the version\n"
         "Every other word is ignored. A value is checked before anything is written;\n"
         "a bad one leaves the file as it was.\n"
         "\n"
         "Environment:\n"
         "  QEL       directory of the settings file QEL.cfg; empty counts as unset\n"
         "  COMSPEC   when QEL is unset, its drive (first two characters) names it\n"
         "  NO_COLOR  when not empty, the screens are monochrome\n"
         "  ESCDELAY  milliseconds a lone Esc waits for the rest of a key (default 25)\n"
         "  TERM      the terminal type\n"
         "\n"
         "Settings file: " +
         path + "\n" +
         (exists ? "  (it exists)\n" : "  (it does not exist: the defaults are used)\n") +
         "\n"
         "Exit status: 0 done, 1 no usable terminal, 2 a bad option or value,\n"
         "101 disk full, 103 the file cannot be written, 255 ended with Ctrl-C;\n"
         "another number is the system's error number from writing the file.\n"
         "\n"
         "The keys and their values are described in the manual page qelcfg(1).\n";
}

std::string VersionText() { return std::string("qelcfg ") + QELCFG_VERSION + "\n"; }
