// A terminal screen as an SVG picture: each cell's character and colours in
// the PC's 16-colour palette, in a monospace font, for the README.
#pragma once

#include <string>

#include "pty_terminal.h"

// The whole screen of term; title names the picture for screen readers.
std::string ScreenSvg(const pty::Terminal& term, const std::string& title);
