// A measuring tool, not a test: how many bytes qelcfg writes to the terminal
// for one Down key in the configuration menu and for opening the colour menu.
// Run it on purpose:
//   qel_e2e_tests --gtest_also_run_disabled_tests --gtest_filter='*MeasureOutput*'
#include <cstdio>
#include <functional>

#include "qel_e2e.h"

namespace {

using OutputMeasure = QelE2eTest;

std::string Visible(const std::string& bytes) {
  std::string out;
  char buf[8];
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 32 || c == 127) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Bytes written from now until the screen satisfies done and then rests.
size_t Measure(pty::Terminal& term, const std::function<void()>& act,
               const std::function<bool()>& done, std::string& written) {
  pty::WaitStable(term);
  size_t start = term.Output.size();
  term.OutputCount = 0;
  act();
  EXPECT_TRUE(pty::WaitUntil(term, done));
  pty::WaitStable(term, pty::Millis{500});
  written = term.Output.substr(start);
  return term.OutputCount;
}

TEST_F(OutputMeasure, DISABLED_MeasureOutputBytes) {
  Launch();
  ASSERT_TRUE(pty::WaitUntil(term, [&] {
    return pty::TextAt(term, ConfigureTitleCol, ConfigureTitleRow, 13) == ConfigureTitle &&
           ConfigureBarItem() == 1;
  })) << Screen();
  pty::WaitStable(term, pty::Millis{500});
  const size_t startup = term.OutputCount;

  std::string downBytes, colourBytes;
  size_t down = Measure(
      term, [&] { pty::Press(term, pty::Key::Down); }, [&] { return ConfigureBarItem() == 2; },
      downBytes);
  size_t colours = Measure(
      term, [&] { pty::Send(term, "s"); },
      [&] { return pty::TextAt(term, 35, 6, 10) == "Set Colors"; }, colourBytes);

  std::printf("start-up to the first menu: %zu bytes\n", startup);
  std::printf("one Down in the configuration menu: %zu bytes\n  %s\n", down,
              Visible(downBytes).c_str());
  std::printf("opening the colour menu (\"s\"): %zu bytes\n", colours);
  RecordProperty("StartupBytes", static_cast<int>(startup));
  RecordProperty("DownKeyBytes", static_cast<int>(down));
  RecordProperty("ColourMenuBytes", static_cast<int>(colours));

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return ConfigureBarItem() == 7; })) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(pty::WaitForText(term, QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

}  // namespace
