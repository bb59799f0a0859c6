// The program's main sequence: start the units, read options and
// environment, load, configure, ask, save.
#pragma once

#include <string>
#include <vector>

class ConsoleHost;

extern std::string FirstParam;

// The words of a command tail, split at every run of codes up to 32.
std::vector<std::string> SplitCommandTail(const std::string& tail);

// Fills ConfigDir from QEL, else from the drive COMSPEC starts with.
void FindConfigDir();

// Runs the whole program over host; returns the exit status of a normal end.
int RunMainSequence(ConsoleHost* host, const std::vector<std::string>& params);

// Called, when set, right after the units have started and before the
// options are read. The console's start blanks the page, so this is where a
// test puts something on it to see whether start-up clears it.
extern void (*AfterUnitsStarted)();
