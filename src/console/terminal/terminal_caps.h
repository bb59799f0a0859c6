// What the console makes of a terminal: colour or monochrome, how bright
// colours are shown, whether it reports a mouse, and the lone-Esc delay.
#pragma once

#include <string>

struct TerminalTraits {
  bool Mono = false;           // shown as video mode 7
  bool BrightViaBold = false;  // 8 colours only
  bool LinuxConsole = false;   // the Linux virtual console
  bool Mouse = false;          // xterm mouse reports
};

// term: $TERM; colors: terminfo's colour count (-1 or 0 when none);
// hasKmous: terminfo names a mouse report; noColor: $NO_COLOR (null when
// unset).
TerminalTraits DescribeTerminal(const std::string& term, int colors, bool hasKmous,
                                const char* noColor);

// The user's ESCDELAY (milliseconds) when it is a number, else 25.
int EscDelayFrom(const char* escDelayEnv);
