// What qelcfg costs a terminal: the real program in a pseudo-terminal of
// 80 x 25 (xterm-256color, decoded by libvterm), driven through the first
// frame, the configuration menu, the colour menu and a colour editor, in
// colour, in monochrome (/m) and on a terminal taken as monochrome
// (NO_COLOR). For each step: the bytes written to the terminal, the
// program's write() calls and its CPU time. A report to compare across
// commits, not a test: no figure fails anything.
//
//   qel_byte_report [path/to/qelcfg]
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "temp_files.h"

namespace {

// The program's write() calls so far, from /proc; -1 when unknown.
long WriteCalls(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value)
    if (name == "syscw:") return value;
  return -1;
}

// The program's CPU time so far, in nanoseconds.
long long CpuNs(pid_t pid) {
  clockid_t clock;
  timespec ts{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Reading {
  size_t Bytes = 0;
  long Writes = 0;
  long long Cpu = 0;
};

Reading Read(pty::Terminal& term) {
  return {term.OutputCount, WriteCalls(term.Pid), CpuNs(term.Pid)};
}

// One figure: bytes and write() calls per time, and the median CPU of a
// time (a few slow ones, when the machine was busy elsewhere, do not move it).
struct Figure {
  double Bytes = 0, Writes = 0, CpuUs = 0;
};

// Runs act times times, each time waiting until the program has drawn its
// answer and gone quiet for quietMs; the CPU of a time is read while the
// program waits, before the act and after the quiet.
Figure Measure(pty::Terminal& term, int times, const std::function<void()>& act, int quietMs = 40) {
  pty::WaitStable(term, pty::Millis{150});
  const Reading before = Read(term);
  std::vector<long long> cpu;
  for (int i = 0; i < times; ++i) {
    const size_t was = term.OutputCount;
    const long long start = CpuNs(term.Pid);
    act();
    pty::WaitUntil(
        term, [&] { return term.OutputCount != was; }, pty::Millis{2000});
    pty::WaitStable(term, pty::Millis{quietMs});
    cpu.push_back(CpuNs(term.Pid) - start);
  }
  const Reading after = Read(term);
  Figure f;
  f.Bytes = static_cast<double>(after.Bytes - before.Bytes) / times;
  f.Writes = static_cast<double>(after.Writes - before.Writes) / times;
  std::sort(cpu.begin(), cpu.end());
  const size_t mid = cpu.size() / 2;
  const double median = cpu.size() % 2 ? cpu[mid] : (cpu[mid - 1] + cpu[mid]) / 2.0;
  f.CpuUs = median / 1000.0;
  return f;
}

constexpr int MenuItems = 13;    // the configuration menu
constexpr int ColourSteps = 16;  // "+" through every foreground, back to the start

struct Session {
  std::vector<Figure> Figures;
  bool Ok = false;
  std::string Problem;
};

enum class Mode { Colour, MonoOption, NoColor };

// A program in its own pseudo-terminal, with a settings folder and a home
// of its own for as long as it runs.
struct Started {
  TempDir Settings, Home;
  pty::Terminal Term;
  std::string Error;
};

bool Start(Started& run, const std::string& program, Mode mode) {
  pty::LaunchOptions options;
  options.Program = program;
  if (mode == Mode::MonoOption) options.Args = {"/m"};
  options.Env = pty::CleanEnvironment(run.Settings.Path, run.Home.Path, mode == Mode::NoColor);
  return pty::Launch(run.Term, options, run.Error);
}

Session Run(const std::string& program, Mode mode) {
  Session session;
  Started run;
  pty::Terminal& term = run.Term;
  if (!Start(run, program, mode)) {
    session.Problem = run.Error;
    return session;
  }
  auto shows = [&](int col, int row, const std::string& text) {
    return pty::TextAt(term, col, row, static_cast<int>(text.size())) == text;
  };
  if (!pty::WaitUntil(term, [&] { return shows(32, 3, "Configure QEL"); })) {
    session.Problem = "the configuration menu did not show";
    return session;
  }
  pty::WaitStable(term, pty::Millis{300});
  const Reading start = Read(term);
  session.Figures.push_back(
      {static_cast<double>(start.Bytes), static_cast<double>(start.Writes), start.Cpu / 1000.0});

  auto down = [&] { pty::Press(term, pty::Key::Down); };
  session.Figures.push_back(Measure(term, 1, down));
  session.Figures.push_back(Measure(term, 2 * MenuItems - 1, down));
  // Keys as fast as the program answers them (a held key); the bar ends
  // where it started.
  session.Figures.push_back(Measure(term, 2 * MenuItems, down, 2));
  session.Figures.push_back(Measure(term, 1, [&] { pty::Send(term, "s"); }));
  if (!shows(35, 6, "Set Colors")) {
    session.Problem = "the colour menu did not show";
    return session;
  }
  pty::Press(term, pty::Key::Enter);  // the Directory window's colours
  pty::WaitStable(term, pty::Millis{300});
  auto plus = [&] { pty::Send(term, "+"); };
  session.Figures.push_back(Measure(term, 1, plus));
  session.Figures.push_back(Measure(term, ColourSteps - 1, plus));

  for (int i = 0; i < 3; ++i) {
    pty::Press(term, pty::Key::Esc);
    pty::WaitStable(term, pty::Millis{150});
  }
  pty::Send(term, "n");
  session.Ok = pty::WaitExit(term) && pty::ExitStatus(term) == 0;
  if (!session.Ok) session.Problem = "the program did not end with status 0";
  return session;
}

// The machine's own cost of a key: the floor program through the same
// Downs, as the program's are sent (40 ms rests) and held (2 ms rests);
// -1 when it could not run.
struct Floor {
  double TypedUs = -1, HeldUs = -1;
};

Floor FloorCpu() {
  Floor floor;
  Started run;
  pty::Terminal& term = run.Term;
  if (!Start(run, QEL_KEY_FLOOR, Mode::Colour)) return floor;
  if (!pty::WaitUntil(term, [&] { return pty::TextAt(term, 1, 1, 5) == "ready"; })) return floor;
  auto down = [&] { pty::Press(term, pty::Key::Down); };
  floor.TypedUs = Measure(term, 2 * MenuItems - 1, down).CpuUs;
  floor.HeldUs = Measure(term, 2 * MenuItems, down, 2).CpuUs;
  pty::Send(term, "n");
  pty::WaitExit(term);
  return floor;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : QELCFG_BINARY;
  const Session sessions[] = {Run(program, Mode::Colour), Run(program, Mode::MonoOption),
                              Run(program, Mode::NoColor)};
  const char* const steps[] = {
      "first frame (start-up)",     "one Down (bar 1 -> 2)", "Down, 25 times",
      "Down held (2 ms), 26 times", "colour menu open (s)",  "colour editor: one +",
      "colour editor: +, 15 times",
  };
  constexpr size_t Steps = sizeof steps / sizeof steps[0];
  bool complete = true;
  for (const Session& s : sessions) {
    if (!s.Ok) std::fprintf(stderr, "qel_byte_report: %s\n", s.Problem.c_str());
    complete = complete && s.Figures.size() == Steps;
  }
  if (!complete) return 1;

  std::printf("qelcfg on an 80 x 25 xterm-256color pseudo-terminal (%s)\n\n", program.c_str());
  std::printf("| %-28s | %-22s | %-22s | %-22s |\n", "", "colour", "monochrome (/m)",
              "NO_COLOR terminal");
  std::printf("| %-28s |", "step");
  for (int i = 0; i < 3; ++i) std::printf(" %6s %6s %8s |", "bytes", "writes", "CPU us");
  std::printf("\n|%s|", std::string(30, '-').c_str());
  for (int i = 0; i < 3; ++i) std::printf("%s:|", std::string(23, '-').c_str());
  std::printf("\n");
  for (size_t i = 0; i < Steps; ++i) {
    std::printf("| %-28s |", steps[i]);
    for (const Session& s : sessions) {
      const Figure& f = s.Figures[i];
      std::printf(" %6.0f %6.1f %8.1f |", f.Bytes, f.Writes, f.CpuUs);
    }
    std::printf("\n");
  }
  const Floor floor = FloorCpu();
  std::printf(
      "\nThe machine's floor: a program that only waits, reads the key and writes a bar\n"
      "move's bytes (bench/key_floor.cpp) spends %.1f us of CPU per Down here with 40 ms\n"
      "rests and %.1f us held; what qelcfg spends above it is its own.\n",
      floor.TypedUs, floor.HeldUs);
  std::printf(
      "\nBytes and write() calls are per step (a mean for the repeated ones); CPU is the\n"
      "program's time per key (process CPU clock, the median of the repeated ones). The\n"
      "first frame counts everything from the start: the terminal's modes, the settings\n"
      "file and the first page, and its CPU is the start-up's. Keys are sent when the last\n"
      "answer has rested for 40 ms, the held ones for 2 ms; a key after a rest costs any\n"
      "program more than a held one (see the floor's two figures). Goals: first frame\n"
      "<= 1470 bytes, one Down <= 100, colour menu <= 1100, CPU per key <= 50 us,\n"
      "monochrome no more bytes than colour.\n");
  return 0;
}
