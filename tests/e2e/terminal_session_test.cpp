// The terminal around the program: monochrome display, a window too small
// for the page and resizing, crash signals, and no terminal at all.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "qel_e2e.h"

namespace {

using TerminalSessionE2eTest = QelE2eTest;

bool ConfigureTitleShows(const pty::Terminal& term) {
  return pty::TextAt(term, ConfigureTitleCol, ConfigureTitleRow, 13) == ConfigureTitle;
}

TEST_F(TerminalSessionE2eTest, NoColorShowsTheMenuInMonochromeAttributes) {
  Launch({}, /*noColor=*/true);
  ASSERT_TRUE(ScreenShows([&] { return ConfigureTitleShows(term) && pty::ReverseAt(term, 21, 5); }))
      << Screen();
  // Light grey on black is plain; white is bold; the bar (black on grey) is
  // reverse video; and no colour is sent at all.
  EXPECT_FALSE(pty::ReverseAt(term, 21, 6));
  EXPECT_FALSE(pty::BoldAt(term, 21, 6));
  EXPECT_TRUE(pty::BoldAt(term, 20, 6)) << "hot key";
  EXPECT_TRUE(pty::BoldAt(term, 18, 3)) << "frame";
  EXPECT_TRUE(pty::BoldAt(term, 32, 3)) << "title";
  EXPECT_TRUE(pty::BoldAt(term, 20, 5)) << "hot key on the bar";
  for (auto [col, row] : {std::pair{21, 5}, std::pair{21, 6}, std::pair{18, 3}}) {
    EXPECT_EQ(pty::FgAt(term, col, row), pty::DefaultColor) << col << ", " << row;
    EXPECT_EQ(pty::BgAt(term, col, row), pty::DefaultColor) << col << ", " << row;
  }
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

TEST_F(TerminalSessionE2eTest, TheMonoOptionGivesTheMenuItsMonochromeColours) {
  Launch({"/m"});
  ASSERT_TRUE(ScreenShows([&] {
    return ConfigureTitleShows(term) && pty::BgAt(term, 21, 5) == Ansi(7);
  })) << Screen();
  EXPECT_TRUE(CellsAre(term, 21, 5, "ist Program Name", Ansi(0), Ansi(7)));  // the bar
  EXPECT_TRUE(CellsAre(term, 20, 5, "L", Ansi(15), Ansi(7)));                // its hot key
  EXPECT_TRUE(CellsAre(term, 18, 3, "\xDA", Ansi(15), Ansi(0)));             // the frame
  EXPECT_TRUE(CellsAre(term, 20, 6, "E", Ansi(15), Ansi(0)));
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

TEST_F(TerminalSessionE2eTest, APageThatDoesNotFitWaitsForALargerWindow) {
  Launch({}, false, 60, 20);
  // Something asks for a larger window; the page itself is not shown.
  ASSERT_TRUE(ScreenShows([&] {
    return pty::ScreenText(term).find_first_not_of(" \n") != std::string::npos;
  })) << Screen();
  EXPECT_FALSE(pty::ScreenHas(term, ConfigureTitle));
  EXPECT_FALSE(term.Exited);

  pty::Resize(term, 80, 25);
  ASSERT_TRUE(MenuBarOn(1)) << Screen();

  // Too small again, then large enough: the page comes back whole.
  pty::Resize(term, 70, 24);
  ASSERT_TRUE(ScreenShows([&] { return !pty::ScreenHas(term, ConfigureTitle); })) << Screen();
  pty::Resize(term, 100, 30);
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  EXPECT_EQ(pty::TextAt(term, ConfigureItemCol + 1, 17, 26), "Duplicate File Check Is ON");

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

class CrashSignalTest : public QelE2eTest, public ::testing::WithParamInterface<int> {};

TEST_P(CrashSignalTest, RestoresTheTerminalBeforeTheProgramDies) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  ASSERT_TRUE(term.Modes.AltScreen);
  kill(term.Pid, GetParam());
  ASSERT_TRUE(pty::WaitExit(term)) << Screen();
#if defined(__SANITIZE_ADDRESS__)
  // The program hands the signal on to the handler before its own, which in
  // this build is the sanitizer's: it reports and exits.
  EXPECT_TRUE(pty::ExitSignal(term) == GetParam() || pty::ExitStatus(term) > 0) << Screen();
#else
  EXPECT_EQ(pty::ExitSignal(term), GetParam());
#endif
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignalTest,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGQUIT, SIGUSR1, SIGALRM,
                                           SIGPIPE, SIGRTMIN),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name != nullptr ? std::string(name)
                                                  : "RT" + std::to_string(info.param);
                         });

// Input the program had not read when it crashed (mouse reports while it
// was busy) is dropped with it instead of reaching the shell. The test holds
// the terminal open like the shell would, and looks at what is left to read.
TEST_F(TerminalSessionE2eTest, ACrashLeavesNoUnreadInputForTheShell) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  int shell = open(ptsname(term.Master), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(shell, 0);
  int status = 0;
  kill(term.Pid, SIGSTOP);  // busy: it reads nothing for now
  ASSERT_EQ(waitpid(term.Pid, &status, WUNTRACED), term.Pid);
  pty::MouseMove(term, 10, 10);
  pty::MouseMove(term, 11, 10);
  kill(term.Pid, SIGSEGV);
  kill(term.Pid, SIGCONT);
  pid_t ended = 0;
  for (int waited = 0; waited < 5000 && ended == 0; waited += 10) {
    ended = waitpid(term.Pid, &status, WNOHANG);
    if (ended == 0) usleep(10 * 1000);
  }
  ASSERT_EQ(ended, term.Pid) << Screen();
  term.Exited = true;
  term.WaitStatus = status;

  // Line by line the shell would not see a report without a line end yet;
  // byte by byte it sees everything there is.
  termios modes{};
  ASSERT_EQ(tcgetattr(shell, &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  ASSERT_EQ(tcsetattr(shell, TCSANOW, &modes), 0);
  char left[64];
  ssize_t n = read(shell, left, sizeof left);
  EXPECT_LE(n, 0) << "left for the shell: "
                  << std::string(left, n > 0 ? static_cast<size_t>(n) : 0);
  close(shell);
  pty::Pump(term);
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
}

std::string ReadAll(int fd) {
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

TEST_F(TerminalSessionE2eTest, WithoutATerminalItSaysSoInOneLineAndEndsWith1) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);  // no controlling terminal either
  std::vector<std::string> env = pty::CleanEnvironment(settingsDir.Path, homeDir.Path);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char program[] = QELCFG_BINARY;
  char* argv[] = {program, nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, program, &actions, &attr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  close(err[1]);
  std::string said = ReadAll(out[0]), complained = ReadAll(err[0]);
  close(out[0]);
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(said, "");
  ASSERT_FALSE(complained.empty());
  EXPECT_EQ(complained.find('\n'), complained.size() - 1) << complained;
  EXPECT_EQ(complained.find('\x1b'), std::string::npos) << "terminal codes on a non-terminal";
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{});
}

}  // namespace

// The terminal goes away under the program (its window is closed): the
// program ends as on SIGHUP instead of staying behind. held says whether a
// mouse button is down on the Yes button at that moment, so the program is
// waiting for its release, which can never come now.
class HangUpTest : public QelE2eTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HangUpTest, EndsTheProgramWithoutAWrite) {
  const bool held = GetParam();
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  if (held) {
    pty::MouseMove(term, YesCol + 1, ButtonTop + 1);
    ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, YesCol, ButtonTop) == DoubleTL; }))
        << Screen();
    pty::MousePress(term, YesCol + 1, ButtonTop + 1);
    pty::WaitStable(term);
  }
  close(term.Master);
  term.Master = -1;
  term.MasterClosed = true;

  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 5000 && ended == 0; waited += 10) {
    ended = waitpid(term.Pid, &status, WNOHANG);
    if (ended == 0) usleep(10 * 1000);
  }
  ASSERT_EQ(ended, term.Pid) << "qelcfg stays behind after its terminal has gone";
  term.Exited = true;
  term.WaitStatus = status;
  EXPECT_EQ(pty::ExitStatus(term), 255) << "signal " << pty::ExitSignal(term);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Moments, HangUpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WithAButtonHeld" : "Waiting");
                         });
