// The start of the program's units, in the one order that works: each start
// reads what the one before it set.
#pragma once

#include "console/console_host.h"

// Connects the machine (the host) and starts the mouse, the console, the
// cursor shape, the windows and the bar menu, in that order. A second call
// starts them all again over a new host (the tests do that).
void StartUnits(ConsoleHost* host);
