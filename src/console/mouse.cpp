#include "console/mouse.h"

#include <algorithm>

#include "console/console.h"

namespace {

// The emulated driver. It answers only when the host can report a mouse.
struct Driver {
  bool Installed = false;
  int ShowCount = -1;   // the pointer shows while this is 0
  int X = 320, Y = 96;  // driver points, 640 x 200
  int Buttons = 0;
  uint16_t ScreenMask = 0x77FF, CursorMask = 0x7700;
  bool TerminalKnown = false;
  int TerminalCol = 1, TerminalRow = 1;
  // Reading the position for MouseGetPosition must not swallow a report
  // that a later MouseStatus is to see.
  bool PositionOnly = false;
} driver;

MouseRegisters call;  // the one call block all operations share

constexpr int MaxX = ScreenCols * 8 - 1;
constexpr int MaxY = ScreenRows * 8 - 1;

void UpdatePointer() {
  SetPointerOverlay(driver.Installed && driver.ShowCount == 0, driver.X / 8 + 1, driver.Y / 8 + 1,
                    driver.ScreenMask, driver.CursorMask);
  NoteActivity();
}

// A shown pointer follows the terminal's pointer; a hidden one moves by the
// terminal pointer's steps from wherever it was put, so a program can steer
// with relative motion.
void ApplyReport(const HostEvent& ev) {
  int col = std::clamp(ev.Col, 1, ScreenCols);
  int row = std::clamp(ev.Row, 1, ScreenRows);
  if (driver.ShowCount == 0 || !driver.TerminalKnown) {
    if (driver.ShowCount == 0) {
      driver.X = (col - 1) * 8;
      driver.Y = (row - 1) * 8;
    }
  } else {
    driver.X = std::clamp(driver.X + (col - driver.TerminalCol) * 8, 0, MaxX);
    driver.Y = std::clamp(driver.Y + (row - driver.TerminalRow) * 8, 0, MaxY);
  }
  driver.TerminalKnown = true;
  driver.TerminalCol = col;
  driver.TerminalRow = row;
  driver.Buttons = ev.Buttons;
  UpdatePointer();
}

}  // namespace

void MouseDriverCall(MouseRegisters& regs) {
  if (regs.AX == 0) {
    ConsoleHost* host = ConnectedConsoleHost();
    driver.Installed = host != nullptr && host->HasMouse();
    driver.TerminalKnown = false;
  }
  if (!driver.Installed) return;
  switch (regs.AX) {
    case 0:  // reset and presence
      driver.ShowCount = -1;
      driver.X = 320;
      driver.Y = 96;
      driver.Buttons = 0;
      driver.ScreenMask = 0x77FF;
      driver.CursorMask = 0x7700;
      regs.AX = 0xFFFF;
      regs.BX = 3;
      UpdatePointer();
      break;
    case 1:
      if (driver.ShowCount < 0) ++driver.ShowCount;
      UpdatePointer();
      break;
    case 2:
      --driver.ShowCount;
      UpdatePointer();
      break;
    case 3: {
      HostEvent ev;
      bool got = !driver.PositionOnly && TakeMouseEvent(ev);
      if (!got && !driver.PositionOnly) {
        NoteFruitlessPoll();
        got = TakeMouseEvent(ev);
      }
      if (got) ApplyReport(ev);
      regs.BX = static_cast<uint16_t>(driver.Buttons);
      regs.CX = static_cast<uint16_t>(driver.X);
      regs.DX = static_cast<uint16_t>(driver.Y);
      break;
    }
    case 4:
      driver.X = std::clamp<int>(regs.CX, 0, MaxX);
      driver.Y = std::clamp<int>(regs.DX, 0, MaxY);
      UpdatePointer();
      break;
    case 10:
      if (regs.BX == 0) {
        driver.ScreenMask = regs.CX;
        driver.CursorMask = regs.DX;
        UpdatePointer();
      }
      break;
    default:
      break;
  }
}

bool MouseReset() {
  call.AX = 0;
  MouseDriverCall(call);
  return (call.AX & 0xFF) != 0;
}

void MouseShow() {
  call.AX = 1;
  MouseDriverCall(call);
}

void MouseHide() {
  call.AX = 2;
  MouseDriverCall(call);
}

void MouseStatus(MouseState& state) {
  call.AX = 3;
  MouseDriverCall(call);
  state.MouseButtons = static_cast<int16_t>(call.BX);
  state.MouseColumn = static_cast<int16_t>(call.CX / 8 + 1);
  state.MouseRow = static_cast<int16_t>(call.DX / 8 + 1);
}

uint16_t MouseWaitRelease(const MouseState& state) {
  uint16_t result = static_cast<uint16_t>(state.MouseButtons);
  MouseState latest = state;
  while (latest.MouseButtons > 0) {
    MouseStatus(latest);
    if (latest.MouseButtons != 0) result = static_cast<uint16_t>(latest.MouseButtons);
  }
  return result;
}

void MouseGetPosition(uint16_t& x, uint16_t& y) {
  MouseHide();
  call.AX = 3;
  driver.PositionOnly = true;
  MouseDriverCall(call);
  driver.PositionOnly = false;
  x = call.CX;
  y = call.DX;
  MouseShow();
}

void MouseSetPosition(uint16_t x, uint16_t y) {
  MouseHide();
  call.AX = 4;
  call.CX = x;
  call.DX = y;
  MouseDriverCall(call);
  MouseShow();
}

void MouseSetTextCursor() {
  call.AX = 10;
  call.BX = 0;
  call.CX = 0xFFFF;
  call.DX = 0x7000;
  MouseDriverCall(call);
}

void InitMouseUnit() { MouseReset(); }
