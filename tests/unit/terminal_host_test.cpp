// The terminal host on a pseudo-terminal decoded by libvterm: this test
// binary starts itself again as the child, which runs the host alone (no
// program screens) and writes every event it receives into the page.
#include "console/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <clocale>
#include <cstdlib>
#include <new>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "event_words.h"
#include "pty_terminal.h"

namespace {

constexpr const char* ChildVariable = "QEL_TERMINAL_HOST_CHILD";

void PutText(ConsoleFrame& f, int col, int row, const std::string& text, uint8_t attr) {
  for (char c : text) {
    if (col > ScreenCols) break;
    int at = ((row - 1) * ScreenCols + col - 1) * 2;
    f.Cells[at] = static_cast<uint8_t>(c);
    f.Cells[at + 1] = attr;
    ++col;
  }
}

// The child: "READY" in yellow on blue, then every event into row 2 until
// Break, which ends it as the console does (status 255, "^C" after the
// terminal is back). "t" sounds a two-tone signal; in the "abort" scenario
// any key makes it crash.
int RunChild(const std::string& scenario) {
  std::setlocale(LC_CTYPE, "");  // as main does: the terminal's character set
  std::string error;
  ConsoleHost* host = StartTerminalHost(error);
  if (host == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  ConsoleFrame frame{};
  for (int i = 0; i < ScreenBytes; i += 2) {
    frame.Cells[i] = ' ';
    frame.Cells[i + 1] = 0x07;
  }
  frame.CursorCol = frame.CursorRow = 1;
  frame.CursorShape = 0x2000;
  PutText(frame, 1, 1, "READY", 0x1E);
  // "oom": the console and its end as the program has them, then memory
  // runs out.
  if (scenario == "oom") {
    ConnectConsoleHost(host);
    InitConsole();
    SetEmergencyEndStep(RestoreTerminalAtOnce);
    InstallOutOfMemoryEnd();
    PresentScreen();
    HostEvent ev;
    while (!host->ReadEvent(ev, true) || ev.Kind != HostEventKind::Key) {
    }
#if defined(__SANITIZE_ADDRESS__)
    std::get_new_handler()();
#else
    void* volatile huge = ::operator new(static_cast<size_t>(1) << 46);
    (void)huge;
#endif
    return 1;
  }
  std::string line;
  // "chatter" redraws the whole page again and again without reading: a
  // terminal that does not read soon stops taking it.
  for (uint8_t n = 0; scenario == "chatter"; ++n) {
    for (int i = 0; i < ScreenBytes; i += 2) {
      frame.Cells[i] = static_cast<uint8_t>('A' + (n + i / 2) % 26);
      frame.Cells[i + 1] = static_cast<uint8_t>(n % 2 ? 0x1E : 0x4F);
    }
    host->Present(frame);
    HostEvent ev;
    if (host->ReadEvent(ev, false) && ev.Kind == HostEventKind::Break) break;
  }
  for (;;) {
    if (scenario == "chatter") break;
    host->Present(frame);
    HostEvent ev;
    if (!host->ReadEvent(ev, true)) continue;
    if (ev.Kind == HostEventKind::Break || ev.Kind == HostEventKind::Gone) break;
    if (scenario == "abort") std::abort();
    if (ev.Kind == HostEventKind::Key && ev.Char == 't') {
      host->Tone(800);
      host->Sleep(30);
      host->Tone(0);
      host->Tone(1200);
      host->Sleep(30);
      host->Tone(0);
    }
    line += (line.empty() ? "" : " ") + EventWord(ev);
    PutText(frame, 1, 2, line, 0x07);
  }
  host->Shutdown();
  host->WriteAfterShutdown("^C\r\n");
  return 255;
}

// The child's way in: taken before main, when the test binary is started
// again with the scenario in its environment.
[[maybe_unused]] const bool childDone = [] {
  const char* scenario = std::getenv(ChildVariable);
  if (scenario != nullptr) _exit(RunChild(scenario));
  return false;
}();

class TerminalHostTest : public ::testing::Test {
 protected:
  pty::Terminal term;

  void Launch(const std::string& scenario, int cols = 80, int rows = 25) {
    pty::LaunchOptions options;
    options.Program = "/proc/self/exe";
    options.Env = pty::CleanEnvironment("/nonexistent", "/tmp");
    options.Env.push_back(std::string(ChildVariable) + "=" + scenario);
    options.Cols = cols;
    options.Rows = rows;
    std::string error;
    ASSERT_TRUE(pty::Launch(term, options, error)) << error;
  }

  void Resize(int cols, int rows) {
    vterm_set_size(term.Vt, rows, cols);
    term.Cols = cols;
    term.Rows = rows;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(cols);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(term.Master, TIOCSWINSZ, &size);  // the child gets SIGWINCH
  }

  // Row 2 holds exactly these event words.
  bool EventsAre(const std::string& words) {
    return pty::WaitUntil(term, [&] {
      std::string row = pty::RowText(term, 2);
      row.erase(row.find_last_not_of(' ') + 1);
      return row == words;
    });
  }

  void ExpectEndedWithBreak() {
    ASSERT_TRUE(pty::WaitExit(term));
    EXPECT_EQ(pty::ExitStatus(term), 255);
    std::string what;
    EXPECT_TRUE(pty::IsRestored(term, what)) << what;
    EXPECT_TRUE(pty::ScreenHas(term, "^C"));
    termios modes{};
    ASSERT_EQ(tcgetattr(term.Master, &modes), 0);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ISIG);
  }
};

}  // namespace

TEST_F(TerminalHostTest, ShowsThePageInDosColoursWithTheModesOn) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  EXPECT_EQ(pty::FgAt(term, 1, 1), 11);  // yellow
  EXPECT_EQ(pty::BgAt(term, 1, 1), 4);   // on blue
  EXPECT_FALSE(pty::BoldAt(term, 1, 1));
  EXPECT_TRUE(pty::FgLooks(term, 6, 1, 7));
  EXPECT_EQ(pty::BgAt(term, 6, 1), 0);
  // Alternate screen, no cursor, mouse reports with any motion.
  EXPECT_TRUE(pty::WaitUntil(term, [&] {
    return term.Modes.AltScreen && !term.Modes.CursorVisible && term.Modes.Mouse == 3;
  }));
  pty::Send(term, "\x03");
  ExpectEndedWithBreak();
}

TEST_F(TerminalHostTest, KeysAndMouseArriveAsEvents) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  pty::Send(term, "a");
  pty::Press(term, pty::Key::Up);
  pty::Press(term, pty::Key::F1);
  pty::Press(term, pty::Key::Backspace);
  pty::Send(term, "\xc3\xa9");   // é
  pty::Send(term, "\x1b[1;5A");  // Ctrl-Up: not a key here
  pty::MousePress(term, 3, 4);
  pty::MouseRelease(term, 3, 4);
  pty::Send(term, "\x1b[<64;3;4M");  // wheel up
  pty::Send(term, "b");
  EXPECT_TRUE(EventsAre("c97 s72 s59 c8 c130 m3,4,1 m3,4,0 m3,4,0w-1 c98"))
      << pty::RowText(term, 2);
  pty::Press(term, pty::Key::Esc);
  EXPECT_TRUE(EventsAre("c97 s72 s59 c8 c130 m3,4,1 m3,4,0 m3,4,0w-1 c98 c27"))
      << pty::RowText(term, 2);
  pty::Send(term, "\x03");
  ExpectEndedWithBreak();
}

class TerminalHostSignalTest : public TerminalHostTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(TerminalHostSignalTest, EndsLikeCtrlC) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  kill(term.Pid, GetParam());
  ExpectEndedWithBreak();
}

INSTANTIATE_TEST_SUITE_P(TerminationSignals, TerminalHostSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP));

TEST_F(TerminalHostTest, ASmallWindowWaitsForTheRightSize) {
  Launch("events", 60, 20);
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return pty::ScreenHas(term, "80 x 25 window"); }));
  EXPECT_FALSE(pty::ScreenHas(term, "READY"));
  pty::Send(term, "a");  // dropped while the page does not fit
  pty::WaitStable(term);
  Resize(100, 30);
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  EXPECT_FALSE(pty::ScreenHas(term, "80 x 25 window"));
  pty::Send(term, "b");
  EXPECT_TRUE(EventsAre("c98")) << pty::RowText(term, 2);
  Resize(80, 24);
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return pty::ScreenHas(term, "80 x 25 window"); }));
  pty::Send(term, "\x03");  // Ctrl-C still works
  ExpectEndedWithBreak();
}

TEST_F(TerminalHostTest, OneSignalOfTonesIsOneBell) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  pty::Send(term, "t");
  ASSERT_TRUE(EventsAre("c116"));
  EXPECT_EQ(std::count(term.Output.begin(), term.Output.end(), '\a'), 1);
  usleep(200 * 1000);
  pty::Send(term, "t");
  ASSERT_TRUE(EventsAre("c116 c116"));
  EXPECT_EQ(std::count(term.Output.begin(), term.Output.end(), '\a'), 2);
  pty::Send(term, "\x03");
  ExpectEndedWithBreak();
}

TEST_F(TerminalHostTest, ACrashPutsTheTerminalBackFirst) {
  Launch("abort");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  pty::Send(term, "x");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitSignal(term), SIGABRT);
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
  termios modes{};
  ASSERT_EQ(tcgetattr(term.Master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

// Every other signal that ends a process: the terminal first, then the end
// that signal gives.
class TerminalHostFatalSignalTest : public TerminalHostTest,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(TerminalHostFatalSignalTest, PutsTheTerminalBackThenEndsByTheSignal) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return term.Modes.AltScreen && term.Modes.Mouse == 3; }));
  kill(term.Pid, GetParam());
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitSignal(term), GetParam());
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
  termios modes{};
  ASSERT_EQ(tcgetattr(term.Master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalHostFatalSignalTest,
                         ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF,
                                           SIGIO, SIGPWR, SIGSTKFLT, SIGQUIT, SIGRTMIN, SIGRTMAX),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const char* name = sigabbrev_np(info.param);
                           return name != nullptr ? std::string(name)
                                                  : "RT" + std::to_string(info.param);
                         });

// A terminal that has stopped reading (its window frozen, a stopped
// terminal program) cannot keep a signal from ending the program.
TEST_P(TerminalHostSignalTest, EndsEvenWhenTheTerminalReadsNothing) {
  Launch("chatter");
  std::string seen;
  ASSERT_TRUE(pty::ReadRawUntil(term, "\x1b[?1006h", seen));
  // Read nothing more; wait until the program can write no more either.
  int unread = -1;
  for (int still = 0; still < 5;) {
    usleep(50 * 1000);
    int now = 0;
    ioctl(term.Master, FIONREAD, &now);
    still = now == unread ? still + 1 : 0;
    unread = now;
  }
  ASSERT_FALSE(term.Exited);
  kill(term.Pid, GetParam());
  ASSERT_TRUE(pty::WaitExitUnread(term, std::chrono::seconds(5)))
      << "still running with the terminal not reading";
  pty::Feed(term, seen);
  ExpectEndedWithBreak();
}

TEST_F(TerminalHostTest, RunningOutOfMemoryEndsWith203AndTheTerminalBack) {
  Launch("oom");
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return term.Modes.AltScreen; }));
  pty::Send(term, "x");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitStatus(term), 203);
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
  EXPECT_TRUE(pty::ScreenHas(term, "Runtime error 203 at ")) << pty::ScreenText(term);
  termios modes{};
  ASSERT_EQ(tcgetattr(term.Master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
}

// A crash while the terminal is being put back (shutdown waits for the
// terminal's answer to a cursor query) still leaves it as it was found.
TEST_F(TerminalHostTest, ACrashWhileShuttingDownStillPutsTheTerminalBack) {
  Launch("events");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  pty::Send(term, "\x03");
  std::string seen;
  ASSERT_TRUE(pty::ReadRawUntil(term, "\x1b[6n", seen)) << "no cursor query at shutdown";
  kill(term.Pid, SIGABRT);
  ASSERT_TRUE(pty::WaitExit(term));
  pty::Feed(term, seen);
  pty::Pump(term);
  EXPECT_EQ(pty::ExitSignal(term), SIGABRT);
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
  termios modes{};
  ASSERT_EQ(tcgetattr(term.Master, &modes), 0);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
}

TEST(TerminalHostStartTest, RefusesWhenInputIsNotATerminal) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    std::string error;
    ConsoleHost* host = StartTerminalHost(error);
    std::string answer = host == nullptr ? error : "started";
    [[maybe_unused]] ssize_t n = write(report[1], answer.data(), answer.size());
    _exit(0);
  }
  close(report[1]);
  std::string answer;
  char buf[256];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) answer.append(buf, n);
  close(report[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(answer, "qelcfg: standard input and output must be a terminal");
}
