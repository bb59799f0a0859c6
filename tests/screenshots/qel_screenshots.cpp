// Pictures of the screens for the README, taken from the real program: it
// runs qelcfg in the pseudo-terminal of the end-to-end tests with the default
// settings, walks through the screens and writes each as an SVG.
//
//   qel_screenshots QELCFG DIR          write DIR/*.svg
//   qel_screenshots --check QELCFG DIR  exit 1 when a file differs from the
//                                       picture the program draws now
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "pty_terminal.h"
#include "screen_svg.h"
#include "temp_files.h"

namespace {

struct Shot {
  const char* File;
  const char* Title;
  std::function<void(pty::Terminal&)> Before;  // keys that lead to it
  const char* Mark;                            // text that shows it is there
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = !args.empty() && args[0] == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: qel_screenshots [--check] QELCFG DIR\n");
    return 2;
  }
  // The program starts in a folder of its own, so its path must not be relative.
  char* absolute = realpath(args[0].c_str(), nullptr);
  if (absolute == nullptr) {
    std::fprintf(stderr, "no program %s\n", args[0].c_str());
    return 1;
  }
  const std::string program = absolute, dir = args[1];
  std::free(absolute);

  TempDir settings, home;
  pty::LaunchOptions options;
  options.Program = program;
  options.Env = pty::CleanEnvironment(settings.Path, home.Path);
  options.WorkDir = home.Path;
  pty::Terminal term;
  std::string error;
  if (!pty::Launch(term, options, error)) {
    std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), error.c_str());
    return 1;
  }

  auto send = [](const char* keys) { return [keys](pty::Terminal& t) { pty::Send(t, keys); }; };
  auto esc = [](pty::Terminal& t) { pty::Press(t, pty::Key::Esc); };
  const Shot shots[] = {
      {"configure.svg", "qelcfg: the configuration menu", send(""), "Configure QEL"},
      {"program-list.svg", "qelcfg: the program list", send("p"), "0 NONE"},
      {"colors.svg", "qelcfg: the colour menu",
       [&](pty::Terminal& t) {
         esc(t);
         pty::WaitSettled(t, [&] { return pty::ScreenHas(t, "Configure QEL"); });
         pty::Send(t, "s");
       },
       "Exit Set Colors"},
      {"color-editor.svg", "qelcfg: the colour editor of the Directory window", send("d"),
       "This is the current color scheme of the Directory Window"},
      {"exit-question.svg", "qelcfg: the question at the end",
       [&](pty::Terminal& t) {
         esc(t);
         pty::WaitSettled(t, [&] { return pty::ScreenHas(t, "Exit Set Colors"); });
         esc(t);
         pty::WaitSettled(t, [&] { return pty::ScreenHas(t, "Configure QEL"); });
         esc(t);
       },
       " Do you want to Write QEL.CFG ? "},
  };

  int differing = 0;
  for (const Shot& shot : shots) {
    shot.Before(term);
    std::string mark = shot.Mark;
    if (!pty::WaitSettled(term, [&] { return pty::ScreenHas(term, mark); })) {
      std::fprintf(stderr, "%s: the screen did not come:\n%s\n", shot.File,
                   pty::ScreenText(term).c_str());
      return 1;
    }
    std::string svg = ScreenSvg(term, shot.Title);
    std::string path = dir + "/" + shot.File;
    if (check) {
      if (ReadFile(path) != svg) {
        std::fprintf(stderr, "%s differs from the screen the program draws now\n", path.c_str());
        ++differing;
      }
    } else {
      std::ofstream(path, std::ios::binary) << svg;
      std::printf("wrote %s\n", path.c_str());
    }
  }
  pty::Send(term, "n");
  pty::WaitExit(term);
  if (differing > 0) std::fprintf(stderr, "run `make screenshots` to draw them again\n");
  return differing > 0 ? 1 : 0;
}
