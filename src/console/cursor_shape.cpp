#include "console/cursor_shape.h"

#include "console/console.h"
#include "console/program_end.h"

uint16_t SavedCursorShape = 0x0607;

namespace {
ExitHandler previousExitProc = nullptr;
}

bool VideoIsMono() { return VideoBiosMode() == 7; }

uint16_t ReadCursorShape() {
  uint16_t shape = VideoBiosCursorShape();
  if (shape == 0x0607 && VideoIsMono()) return 0x0C0D;
  return shape;
}

void SetCursorShape(uint16_t shape) { VideoBiosSetCursorShape(shape); }

void SetCursor(uint8_t mode) {
  uint8_t bottom = VideoIsMono() ? 13 : 7;
  switch (mode) {
    case CursorNormal:
      SetCursorShape(static_cast<uint16_t>(((bottom - 1) << 8) | bottom));
      break;
    case CursorBlock:
      SetCursorShape(bottom);
      break;
    case CursorHidden:
      SetCursorShape(0x2000);
      break;
    case CursorRestore:
      SetCursorShape(SavedCursorShape);
      break;
    default:
      break;
  }
}

void InitCursorUnit() {
  previousExitProc = ExitProc;
  ExitProc = RestoreCursorAtExit;
  SavedCursorShape = ReadCursorShape();
}

void RestoreCursorAtExit() {
  SetCursor(CursorRestore);
  ExitProc = previousExitProc;
}
