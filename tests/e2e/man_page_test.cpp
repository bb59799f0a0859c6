// The manual page: it renders without warnings and documents every key that
// --print shows, and the version the program reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

#ifndef QELCFG_MAN_PAGE
#error "QELCFG_MAN_PAGE must name qelcfg.1"
#endif

namespace {

// One fixed, minimal environment for every program run here, so groff's output and the program's
// --print output do not depend on the caller's locale or PATH.
const std::vector<std::string> Env = {"PATH=/usr/bin:/bin", "LANG=C"};

bool Installed(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The page as plain text, without hyphenation, so every word stands whole.
std::string Rendered() {
  // -Tascii gives plain text, -rHY=0 turns hyphenation off, and -P-cbou asks the ascii driver for
  // no escape sequences, overstriking or underlining, so the substring searches below see bare
  // words.
  return RunProgram("/usr/bin/groff", {"-man", "-Tascii", "-rHY=0", "-P-cbou", QELCFG_MAN_PAGE},
                    Env)
      .Out;
}

std::vector<std::string> PrintedKeys() {
  // A settings file that cannot exist, so --print lists every key. Each non-empty line not
  // starting with '#' is cut at " = ", so "a.b = 3" yields "a.b"; a line without " = " is kept
  // whole.
  ProgramRun print = RunProgram(QELCFG_BINARY, {"--print", "--file", "/nonexistent/QEL.cfg"}, Env);
  std::vector<std::string> keys;
  std::istringstream lines(print.Out);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(0, line.find(" = ")));
  return keys;
}

}  // namespace

TEST(ManPageTest, RendersWithoutWarnings) {
  // groff is preferred: -ww turns on all warnings and -z discards the output, so anything on
  // stderr is a warning. mandoc's lint mode is the fallback, judged by its status.
  if (Installed("/usr/bin/groff")) {
    ProgramRun run = RunProgram("/usr/bin/groff", {"-ww", "-z", "-man", QELCFG_MAN_PAGE}, Env);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
  } else if (Installed("/usr/bin/mandoc")) {
    ProgramRun run =
        RunProgram("/usr/bin/mandoc", {"-T", "lint", "-W", "warning", QELCFG_MAN_PAGE}, Env);
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  } else {
    GTEST_SKIP() << "neither groff nor mandoc is installed";
  }
}

TEST(ManPageTest, DocumentsEveryKeyAndTheVersion) {
  if (!Installed("/usr/bin/groff")) GTEST_SKIP() << "groff is not installed";
  const std::string page = Rendered();
  ASSERT_FALSE(page.empty());
  const std::vector<std::string> keys = PrintedKeys();
  ASSERT_FALSE(keys.empty());
  // Keys for numbered slots are documented once with N in place of the number: "slot.7.x" is
  // looked up as "slot.N.x".
  const std::regex slot(R"(^slot\.\d+\.)");
  for (const std::string& key : keys) {
    if (key.rfind("color.", 0) == 0) {
      // Colours are documented as color.window.role with a list of both.
      size_t dot = key.find('.', 6);
      // The window name runs from index 6, just past "color.", to the next dot: "color.a.b" gives
      // window "a" and role "b", and each only needs to appear somewhere on the page.
      std::string window = key.substr(6, dot - 6), role = key.substr(dot + 1);
      EXPECT_NE(page.find(window), std::string::npos) << key;
      EXPECT_NE(page.find(role), std::string::npos) << key;
    } else {
      std::string documented = std::regex_replace(key, slot, "slot.N.");
      EXPECT_NE(page.find(documented), std::string::npos) << key;
    }
  }
  std::string version = RunProgram(QELCFG_BINARY, {"--version"}, Env).Out;
  // Trailing newlines are stripped so the version can be matched inside quotes on the page
  // source's first line, read raw rather than rendered.
  version.erase(version.find_last_not_of('\n') + 1);
  std::ifstream source(QELCFG_MAN_PAGE);
  std::string title;
  std::getline(source, title);
  EXPECT_NE(title.find("\"" + version + "\""), std::string::npos) << title;
}
