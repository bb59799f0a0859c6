// The mouse, through a small emulation of the DOS mouse driver's functions
// 0, 1, 2, 3, 4 and 10 over the host's mouse reports, and the terminal's
// pointer and wheel beyond them.
#pragma once

#include <cstdint>

struct MouseState {
  int16_t MouseColumn;   // text column, from 1
  int16_t MouseRow;      // text row, from 1
  int16_t MouseButtons;  // bit 0 left, bit 1 right, bit 2 middle
};

bool MouseReset();
void MouseShow();
void MouseHide();
void MouseStatus(MouseState& state);
uint16_t MouseWaitRelease(const MouseState& state);
void MouseGetPosition(uint16_t& x, uint16_t& y);
void MouseSetPosition(uint16_t x, uint16_t y);
void MouseSetTextCursor();
void InitMouseUnit();

// Beyond the DOS driver: what a terminal tells about its own pointer, which
// its user always sees and no program can move.
struct TerminalPointer {
  int Col = 0, Row = 0;  // cell of the latest report, from 1; may lie beyond the page
  uint32_t Reports = 0;  // reports taken since the reset; 0: it has not said yet
};
TerminalPointer MouseTerminalPointer();
// Takes every report already queued: the pointer and the buttons become what
// the last one says, their wheel notches are dropped. A screen that opens
// calls it so that what happened before it does not act on it.
void MouseCatchUp();
// Wheel notches taken with the readings since the last call: negative up,
// positive down. Only screens that want the wheel ask.
int MouseWheel();

// The driver's call block and entry point, as the interrupt would take them.
struct MouseRegisters {
  uint16_t AX, BX, CX, DX;
};
void MouseDriverCall(MouseRegisters& regs);
