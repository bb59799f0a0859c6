// Host events as short words for comparing event sequences in tests.
#pragma once

#include <string>

#include "console/console_host.h"

// "c97" a character, "s72" a scan code, "B" break, "m10,5,1" a mouse
// reading (column, row, buttons), "m10,5,0w-1" one with a wheel notch up.
std::string EventWord(const HostEvent& ev);
