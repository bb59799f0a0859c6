// The console host over a real terminal (ncursesw, xterm mouse reports).
#pragma once

#include <string>

#include "console/console_host.h"

// Takes over the terminal; on failure returns null and says why in error.
ConsoleHost* StartTerminalHost(std::string& error);

// Puts the terminal back with no allocation at all (the program is out of
// memory and ending).
void RestoreTerminalAtOnce();
