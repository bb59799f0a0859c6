// The end of the program: a chain of end handlers that every way out runs,
// then one last step (the console puts the terminal back and prints the last
// words), then the exit.
#pragma once

#include <string>

using ExitHandler = void (*)();

// The handler to run at the program's end. A unit that registers its own
// keeps the one it found and puts it back here when its handler runs, so the
// chain goes on.
extern ExitHandler ExitProc;

// What runs after the handlers, with the text to show once the screen is
// gone. The console sets it at its start.
using FinalEndStep = void (*)(const std::string& afterText);
void SetFinalEndStep(FinalEndStep step);

// Runs the end handlers once, then the final step with afterText, and exits
// with code.
[[noreturn]] void EndProgram(int code, const std::string& afterText = "");

// "Runtime error NNN at XXXX:XXXX." and exit status code; a detail, when
// given, follows on a line of its own.
[[noreturn]] void RunError(int code, const char* location, const std::string& detail = "");

// Runs the chain of end handlers now (used by EndProgram); safe to call more
// than once.
void RunExitHandlers();

// Out of memory anywhere ends the program as a failed window allocation
// does: "Runtime error 203", the terminal put back, status 203. A reserve
// kept from the start pays for the way out.
void InstallOutOfMemoryEnd();

// What puts the terminal back when memory runs out while the program is
// already ending (nothing may be allocated then); set by the host.
using EmergencyEndStep = void (*)();
void SetEmergencyEndStep(EmergencyEndStep step);
