/*
 * Turns terminfo facts and environment values into the console's terminal traits and its lone-Esc
 * delay.
 */
#include "console/terminal/terminal_caps.h"

#include <cstdlib>

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Terminal families that speak xterm's mouse protocol even where their
// terminfo entry does not say so.
const char* const MouseTerminals[] = {"xterm", "tmux",    "screen",  "rxvt",   "alacritty",
                                      "kitty", "foot",    "wezterm", "st-",    "vte",
                                      "gnome", "konsole", "putty",   "mintty", "iterm"};

}  // namespace

TerminalTraits DescribeTerminal(const std::string& term, int colors, bool hasKmous,
                                const char* noColor) {
  TerminalTraits t;
  t.LinuxConsole = StartsWith(term, "linux");
  // Fewer than 8 colours (or -1 or 0 for none), or a non-empty NO_COLOR, means monochrome; 8 to 15
  // colours show bright ones by bold.
  t.Mono = colors < 8 || (noColor != nullptr && noColor[0] != '\0');
  t.BrightViaBold = !t.Mono && colors < 16;
  // The Linux console and dumb terminals never get mouse reports, whatever terminfo says.
  if (t.LinuxConsole || StartsWith(term, "dumb")) return t;
  t.Mouse = hasKmous;
  for (const char* name : MouseTerminals)
    if (term.find(name) != std::string::npos) t.Mouse = true;
  return t;
}

int EscDelayFrom(const char* escDelayEnv) {
  if (escDelayEnv == nullptr || escDelayEnv[0] == '\0') return 25;
  char* end = nullptr;
  long ms = std::strtol(escDelayEnv, &end, 10);
  // Trailing text or a value outside 0 to 10000 gives 25, e.g. "30ms" gives 25.
  if (*end != '\0' || ms < 0 || ms > 10000) return 25;
  return static_cast<int>(ms);
}
