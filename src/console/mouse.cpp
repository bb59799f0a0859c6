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
  int Wheel = 0;  // notches not asked for yet: negative up
  uint16_t ScreenMask = 0x77FF, CursorMask = 0x7700;
  // The terminal's own pointer, which the user always sees: where it last
  // reported, and how many reports came since the reset.
  TerminalPointer Terminal{};
  // Reading the position for MouseGetPosition must not swallow a report
  // that a later MouseStatus is to see.
  bool PositionOnly = false;
} driver;

MouseRegisters call;  // the one call block all operations share

constexpr int MaxX = ScreenCols * 8 - 1;
constexpr int MaxY = ScreenRows * 8 - 1;

// Until the terminal has said where its pointer is, and while that is beside
// or below the page, a painted pointer would stand somewhere else than the
// one the user sees: it stays hidden.
void UpdatePointer() {
  const TerminalPointer& t = driver.Terminal;
  const bool onPage = t.Reports > 0 && t.Col <= ScreenCols && t.Row <= ScreenRows;
  SetPointerOverlay(driver.Installed && driver.ShowCount == 0 && onPage, driver.X / 8 + 1,
                    driver.Y / 8 + 1, driver.ScreenMask, driver.CursorMask);
  NoteActivity();
}

// The pointer is the terminal's, shown or hidden: a program cannot move it.
void ApplyReport(const HostEvent& ev) {
  driver.X = (std::clamp(ev.Col, 1, ScreenCols) - 1) * 8;
  driver.Y = (std::clamp(ev.Row, 1, ScreenRows) - 1) * 8;
  driver.Terminal.Col = ev.Col;
  driver.Terminal.Row = ev.Row;
  ++driver.Terminal.Reports;
  driver.Buttons = ev.Buttons;
  driver.Wheel = std::clamp(driver.Wheel + ev.Wheel, -1000, 1000);
  UpdatePointer();
}

}  // namespace

void MouseDriverCall(MouseRegisters& regs) {
  if (regs.AX == 0) {
    ConsoleHost* host = ConnectedConsoleHost();
    driver.Installed = host != nullptr && host->HasMouse();
    driver.Terminal = TerminalPointer{};
  }
  if (!driver.Installed) return;
  switch (regs.AX) {
    case 0:  // reset and presence
      driver.ShowCount = -1;
      driver.X = 320;
      driver.Y = 96;
      driver.Buttons = 0;
      driver.Wheel = 0;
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
      // Only until the terminal reports: after that the pointer is where
      // the user sees it.
      if (driver.Terminal.Reports == 0) {
        driver.X = std::clamp<int>(regs.CX, 0, MaxX);
        driver.Y = std::clamp<int>(regs.DX, 0, MaxY);
        UpdatePointer();
      }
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

TerminalPointer MouseTerminalPointer() { return driver.Terminal; }

void MouseCatchUp() {
  if (!driver.Installed) return;
  HostEvent ev;
  while (TakeMouseEvent(ev)) ApplyReport(ev);
  driver.Wheel = 0;
}

int MouseWheel() {
  const int notches = driver.Wheel;
  driver.Wheel = 0;
  return notches;
}
