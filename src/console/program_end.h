// The end of the program: a chain of end handlers that every way out runs,
// then the host puts the terminal back, then the last words are printed.
#pragma once

#include <string>

using ExitHandler = void (*)();

// The handler to run at the program's end. A unit that registers its own
// keeps the one it found and puts it back here when its handler runs, so the
// chain goes on.
extern ExitHandler ExitProc;

// Runs the end handlers once, restores the terminal, prints afterText and
// exits with code.
[[noreturn]] void EndProgram(int code, const std::string& afterText = "");

// "Runtime error NNN at XXXX:XXXX." and exit status code.
[[noreturn]] void RunError(int code, const char* location);

// Runs the chain of end handlers now (used by EndProgram and by the crash
// path); safe to call more than once.
void RunExitHandlers();
