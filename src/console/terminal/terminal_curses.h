// The few ncurses calls of the terminal host, kept in one unit so that the
// curses and terminfo macros stay out of the rest. Only terminfo is used:
// no curses screen exists, so nothing in curses follows the window's size.
#pragma once

enum class TerminfoLoad { Done, UnknownType, NoCursorAddressing };

// Loads the terminfo entry of term for the terminal on fd. A type that
// cannot place the cursor is refused; nothing is sent to the terminal.
TerminfoLoad LoadTerminfo(const char* term, int fd);

// A terminfo string capability, null when the terminal has none.
const char* TerminfoString(const char* cap);
// A terminfo number, -1 when the terminal has none.
int TerminfoNumber(const char* cap);
// A terminfo flag.
bool TerminfoFlag(const char* cap);
// A string capability with two numbers put in (cup, csr); empty when the
// terminal has none.
const char* TerminfoWithTwo(const char* cap, int first, int second);
