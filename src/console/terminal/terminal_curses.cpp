#include "console/terminal/terminal_curses.h"

#include <curses.h>
#include <term.h>

#include <cstdio>

CursesOpen OpenCurses(const char* term, int fd, int escDelayMs) {
  FILE* tty = fdopen(fd, "r+");
  if (tty == nullptr || newterm(term, tty, tty) == nullptr) return CursesOpen::UnknownType;
  if (TerminfoString("cup") == nullptr) return CursesOpen::NoCursorAddressing;
  set_escdelay(escDelayMs);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  refresh();
  return CursesOpen::Done;
}

const char* TerminfoString(const char* cap) {
  char* s = tigetstr(cap);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

int TerminfoNumber(const char* cap) {
  int n = tigetnum(cap);
  return n < 0 ? -1 : n;
}

void CursesResize(int rows, int cols) { resizeterm(rows, cols); }

void CloseCurses() { endwin(); }
