// The mouse, through a small emulation of the DOS mouse driver's functions
// 0, 1, 2, 3, 4 and 10 over the host's mouse reports.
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

// The driver's call block and entry point, as the interrupt would take them.
struct MouseRegisters {
  uint16_t AX, BX, CX, DX;
};
void MouseDriverCall(MouseRegisters& regs);
