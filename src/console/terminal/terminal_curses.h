// The few ncurses calls of the terminal host, kept in one unit so that the
// curses and terminfo macros stay out of the rest.
#pragma once

enum class CursesOpen { Done, UnknownType, NoCursorAddressing };

// Takes over the terminal on fd as type term: terminfo loaded, raw mode
// without echo, keypad transmit mode, alternate screen, a clear page. A type
// that cannot place the cursor is refused before anything is sent.
CursesOpen OpenCurses(const char* term, int fd, int escDelayMs);

// A terminfo string capability, null when the terminal has none.
const char* TerminfoString(const char* cap);
// A terminfo number, -1 when the terminal has none.
int TerminfoNumber(const char* cap);

void CursesResize(int rows, int cols);

// Keypad mode and alternate screen off, terminal modes back (endwin).
void CloseCurses();
