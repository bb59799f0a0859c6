/*
 * Thin wrappers over terminfo lookups that turn curses' failure answers into null, -1, false or an
 * empty string.
 */
#include "console/terminal/terminal_curses.h"

#include <curses.h>
#include <term.h>

TerminfoLoad LoadTerminfo(const char* term, int fd) {
  int status = 0;
  if (setupterm(term, fd, &status) != OK) return TerminfoLoad::UnknownType;
  if (TerminfoString("cup") == nullptr) return TerminfoLoad::NoCursorAddressing;
  return TerminfoLoad::Done;
}

const char* TerminfoString(const char* cap) {
  char* s = tigetstr(cap);
  // tigetstr answers -1 cast to a pointer for a name that is not a string capability, and null
  // when the terminal lacks it.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

int TerminfoNumber(const char* cap) {
  int n = tigetnum(cap);
  return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* cap) { return tigetflag(cap) > 0; }

const char* TerminfoWithTwo(const char* cap, int first, int second) {
  const char* s = TerminfoString(cap);
  if (s == nullptr) return "";
  const char* filled = tiparm(s, first, second);
  return filled == nullptr ? "" : filled;
}
