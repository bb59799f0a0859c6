/*
 * Checks the command-line parser against a table of argument lists, then checks the DOS command
 * tail and the help text. Each table row gives the words passed in and every field the parser
 * should return. The loop compares all five fields for every row, including the error rows, so the
 * table also fixes what an error leaves behind. Each failure message carries the row's arguments,
 * so a failing row can be found in the table.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// One table row: the arguments, then the expected action, file, option values, plain words and
// error. In the error rows, File and Plain still hold what was gathered before the error: "--file
// a --file b" keeps "a", and "/m --" keeps "/m".
struct Case {
  Words Args;
  CommandAction Action;
  std::string File;
  Words Values;
  Words Plain;
  std::string Error;
};

// Wraps each word in brackets so that blanks and empty words show in failure messages: {"a b.cfg",
// "/m"} gives "[a b.cfg][/m]", and an empty list gives "".
std::string Joined(const Words& words) {
  std::string out;
  for (const std::string& w : words) out += "[" + w + "]";
  return out;
}

}  // namespace

// The rows show the parsing rules. Option names match only in their exact letter case ("--HELP" is
// unknown). "--set=a=1" splits at its first '=' only, and the words after it are taken as more
// values. An option right after "--set" is not taken as its value. An empty "--file=" gets its own
// message.
TEST(CommandLineTest, WordsBecomeAnActionAFileAndThePlainWordsForTheScreens) {
  const Case cases[] = {
      {{}, CommandAction::Screens, "", {}, {}, ""},
      // The DOS words and every other plain word stay for the screens.
      {{"/nc", "/m", "x"}, CommandAction::Screens, "", {}, {"/nc", "/m", "x"}, ""},
      {{"-h", "/?"}, CommandAction::Screens, "", {}, {"-h", "/?"}, ""},
      {{"--file", "a b.cfg", "/m"}, CommandAction::Screens, "a b.cfg", {}, {"/m"}, ""},
      {{"/nc", "--file=x.cfg", "/m"}, CommandAction::Screens, "x.cfg", {}, {"/nc", "/m"}, ""},
      {{"--help"}, CommandAction::Help, "", {}, {}, ""},
      {{"--version"}, CommandAction::Version, "", {}, {}, ""},
      {{"--print", "--file", "f"}, CommandAction::Print, "f", {}, {}, ""},
      {{"--get", "sound"}, CommandAction::Get, "", {"sound"}, {}, ""},
      {{"--get=sound"}, CommandAction::Get, "", {"sound"}, {}, ""},
      {{"--set", "a=1", "b=2", "--file", "f"}, CommandAction::Set, "f", {"a=1", "b=2"}, {}, ""},
      {{"--set=a=1", "b=2"}, CommandAction::Set, "", {"a=1", "b=2"}, {}, ""},
      {{"--set-from", "-"}, CommandAction::SetFrom, "", {"-"}, {}, ""},
      // Errors.
      {{"--bogus"}, CommandAction::Error, "", {}, {}, "unknown option --bogus"},
      {{"/m", "--"}, CommandAction::Error, "", {}, {"/m"}, "unknown option --"},
      {{"--HELP"}, CommandAction::Error, "", {}, {}, "unknown option --HELP"},
      {{"--get"}, CommandAction::Error, "", {}, {}, "--get needs a value"},
      {{"--set", "--print"}, CommandAction::Error, "", {}, {}, "--set needs a value"},
      {{"--file"}, CommandAction::Error, "", {}, {}, "--file needs a value"},
      {{"--file="}, CommandAction::Error, "", {}, {}, "--file needs a path"},
      {{"--file", "a", "--file", "b"}, CommandAction::Error, "a", {}, {}, "--file is given twice"},
      {{"--print", "--get", "x"},
       CommandAction::Error,
       "",
       {},
       {},
       "--print and --get cannot be combined"},
      {{"--print=yes"}, CommandAction::Error, "", {}, {}, "--print takes no value"},
  };
  // Every field is compared even when the action is Error, so a row also fixes the partial results
  // an error leaves.
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.Args);
    std::string args = Joined(c.Args);
    EXPECT_EQ(line.Action, c.Action) << args;
    EXPECT_EQ(line.File, c.File) << args;
    EXPECT_EQ(line.Values, c.Values) << args;
    EXPECT_EQ(line.PlainWords, c.Plain) << args;
    EXPECT_EQ(line.Error, c.Error) << args;
  }
}

// "--file" and its value are taken out of the tail. The remaining plain words keep their order and
// are joined with single blanks.
TEST(CommandLineTest, PlainWordsMakeTheDosCommandTail) {
  CommandLine line = ParseCommandLine({"/nc", "--file", "f", "/m"});
  EXPECT_EQ(CommandTail(line), "/nc /m");
}

// Only substrings are searched, so the wording around them may change. The path and the exists
// flag come straight from the two arguments, not from the file system.
TEST(CommandLineTest, HelpNamesTheSettingsFileAndWhetherItExists) {
  std::string there = HelpText("/x/QEL.cfg", true);
  std::string absent = HelpText("/x/QEL.cfg", false);
  EXPECT_NE(there.find("Settings file: /x/QEL.cfg\n  (it exists)"), std::string::npos);
  EXPECT_NE(absent.find("(it does not exist: the defaults are used)"), std::string::npos);
  for (const char* option : {"--file", "--print", "--get", "--set", "--set-from", "--version",
                             "/nc", "/m", "QEL", "COMSPEC", "qelcfg(1)"})
    EXPECT_NE(there.find(option), std::string::npos) << option;
}
