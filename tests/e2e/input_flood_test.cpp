// Input that arrives faster than anybody types: a pasted path arrives whole;
// a megabyte of pasted or random bytes is dropped, steers nothing, saves
// nothing and holds no memory, and the Esc typed after it acts. A window
// made enormous costs no memory either.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "qel_e2e.h"

namespace {

using InputFloodE2eTest = QelE2eTest;

// The largest resident size the process has had so far, in kilobytes.
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::string Flood(bool random) {
  constexpr size_t Megabyte = 1 << 20;
  if (!random) return std::string(Megabyte, 'a');
  std::mt19937 bits(8);
  std::string bytes(Megabyte, '\0');
  for (char& b : bytes) b = static_cast<char>(bits() & 0xFF);
  return bytes;
}

// A path the length of a program slot's field, pasted in one piece.
TEST_F(InputFloodE2eTest, APastedPathArrivesWhole) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, "p");
  ASSERT_TRUE(TextShows(6, 7, "1 NONE ")) << Screen();
  pty::Send(term, "3");
  ASSERT_TRUE(TextShows(13, 11, "Program 3 ")) << Screen();
  const std::string path = "C:\\TOOLS\\A-RATHER-LONG-FOLDER-NAME\\EDITOR.EXE";
  ASSERT_EQ(path.size(), 45u);
  pty::Send(term, path);
  ASSERT_TRUE(TextShows(23, 11, path)) << Screen();
  EXPECT_TRUE(CellsAre(term, 23, 11, path, Ansi(8), Ansi(7)));
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(6, 9, "3 NONE ")) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(8)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

// A paste longer than the field: the field takes what fits, and the run of
// rejected keys rings the bell once instead of pausing for each key.
TEST_F(InputFloodE2eTest, APasteLongerThanTheFieldRingsOnce) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, "l");
  ASSERT_TRUE(TextShows(25, 11, "List Program Name ")) << Screen();
  pty::WaitStable(term);
  const size_t bellsBefore = std::count(term.Output.begin(), term.Output.end(), '\a');
  pty::Send(term, std::string(100, 'v'));
  ASSERT_TRUE(TextShows(43, 11, std::string(12, 'v'))) << Screen();
  pty::Press(term, pty::Key::Enter);
  ASSERT_TRUE(ScreenShows([&] {
    return pty::ScreenHas(term, "Swap QEL to disk during file listing ?");
  })) << Screen();
  EXPECT_EQ(std::count(term.Output.begin(), term.Output.end(), '\a') - bellsBefore, 1u);
  pty::Send(term, "n");
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

struct FloodCase {
  const char* Name;
  bool Random;
  char Opens;  // the menu's hot key of the screen that gets the flood; 0 the menu itself
};

class FloodTest : public QelE2eTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(FloodTest, IsDroppedWholeAndTheEscTypedAfterItActs) {
  const FloodCase& c = GetParam();
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  if (c.Opens != 0) {
    pty::Send(term, std::string(1, c.Opens));
    ASSERT_TRUE(TextShows(25, 11, "List Program Name ")) << Screen();
  }
  const std::string screenBefore = pty::ScreenText(term);
  const long before = PeakKilobytes(term.Pid);

  pty::Send(term, Flood(c.Random));
  pty::WaitStable(term);
  EXPECT_FALSE(term.Exited) << "a Ctrl-C inside the flood ended the program";
  EXPECT_EQ(pty::ScreenText(term), screenBefore) << "the flood steered the screens";
  const long grown = PeakKilobytes(term.Pid) - before;
  EXPECT_LT(grown, 4096) << "kilobytes more after the flood";

  pty::Press(term, pty::Key::Esc);
  if (c.Opens != 0) {
    ASSERT_TRUE(MenuBarOn(1)) << Screen();
    pty::Press(term, pty::Key::Esc);
  }
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{}) << "nothing was to be saved";
}

INSTANTIATE_TEST_SUITE_P(Floods, FloodTest,
                         ::testing::Values(FloodCase{"RandomBytesAtTheMenu", true, 0},
                                           FloodCase{"LettersIntoTheNamePrompt", false, 'l'},
                                           FloodCase{"RandomBytesIntoTheNamePrompt", true, 'l'}),
                         [](const ::testing::TestParamInfo<FloodCase>& info) {
                           return std::string(info.param.Name);
                         });

// The program draws an 80 x 25 page whatever the window's size: a window of
// 10000 x 5000 cells costs it nothing.
TEST_F(InputFloodE2eTest, AnEnormousWindowCostsNoMemory) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  const long before = PeakKilobytes(term.Pid);
  winsize huge{};
  huge.ws_col = 10000;
  huge.ws_row = 5000;
  ASSERT_EQ(ioctl(term.Master, TIOCSWINSZ, &huge), 0);  // the program gets SIGWINCH
  pty::WaitStable(term);
  pty::Press(term, pty::Key::Down);
  ASSERT_TRUE(MenuBarOn(2)) << Screen();
  EXPECT_LT(PeakKilobytes(term.Pid) - before, 4096) << "kilobytes more in the huge window";
  pty::Resize(term, 80, 25);
  ASSERT_TRUE(MenuBarOn(2)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

// A measuring tool, not a test: how long the Esc typed after a megabyte
// paste (a tenth of a second after its last byte, as a hand would) takes to
// act. Run it on purpose:
//   qel_e2e_tests --gtest_also_run_disabled_tests --gtest_filter='*MeasureEscAfterPaste*'
TEST_F(InputFloodE2eTest, DISABLED_MeasureEscAfterPaste) {
  for (bool random : {false, true}) {
    Launch();
    ASSERT_TRUE(MenuBarOn(1)) << Screen();
    const long before = PeakKilobytes(term.Pid);
    const auto start = std::chrono::steady_clock::now();
    pty::Send(term, Flood(random));
    const auto sent = std::chrono::steady_clock::now();
    usleep(100 * 1000);
    const auto typed = std::chrono::steady_clock::now();
    pty::Press(term, pty::Key::Esc);
    ASSERT_TRUE(pty::WaitUntil(term, pty::ShowsText(term, QuestionCol, QuestionRow, ExitQuestion)));
    const auto acted = std::chrono::steady_clock::now();
    using Ms = std::chrono::milliseconds;
    std::printf("%s: paste taken in %lld ms, Esc acted %lld ms after it was typed; peak +%ld kB\n",
                random ? "random bytes" : "letters",
                static_cast<long long>(std::chrono::duration_cast<Ms>(sent - start).count()),
                static_cast<long long>(std::chrono::duration_cast<Ms>(acted - typed).count()),
                PeakKilobytes(term.Pid) - before);
    pty::Send(term, "n");
    ExpectEnd(0);
    term.~Terminal();
    new (&term) pty::Terminal;
  }
}

}  // namespace
