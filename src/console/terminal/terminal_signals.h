// The terminal host's signals. Handlers only note the signal and wake the
// host's poll through a pipe; the host acts on it. A crash signal, and every
// other signal that ends a process, puts the terminal back (async-signal-safe
// calls only) and then ends the process the way that signal would.
#pragma once

#include <termios.h>

#include <string>

// SIGINT, SIGTERM and SIGHUP as Break (interrupting any wait); SIGWINCH as a resize; SIGCONT as a
// resume; SIGTSTP ignored (Ctrl-Z is a key in raw mode), and SIGXFSZ (a
// write past the file size limit fails instead). False when the
// wake-up pipe cannot be made.
bool InstallTerminalSignals();

// Readable when a signal has come; DrainSignalWakeups empties it.
int SignalWakeFd();
void DrainSignalWakeups();

// A Break signal has come and was not taken yet.
bool BreakSignalPending();
bool TakeBreakSignal();
bool TakeResizeSignal();
bool TakeResumeSignal();

// What a crash does to the terminal before the program dies: writes bytes to
// fd and sets the modes found at start. Copied into fixed storage here.
void ArmCrashRestore(int fd, const std::string& bytes, const termios& modes);
void DisarmCrashRestore();

// What a crash does, without the end: for a way out that can no longer
// allocate. Async-signal-safe.
void RestoreTerminalInHaste();
