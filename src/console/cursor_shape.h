// The text cursor's shape: normal, block, hidden, or the one found at start.
#pragma once

#include <cstdint>

enum CursorMode : uint8_t {
  CursorNormal = 0,
  CursorBlock = 1,
  CursorHidden = 2,
  CursorRestore = 3
};

extern uint16_t SavedCursorShape;

bool VideoIsMono();
uint16_t ReadCursorShape();
void SetCursorShape(uint16_t shape);
void SetCursor(uint8_t mode);
void InitCursorUnit();
void RestoreCursorAtExit();
