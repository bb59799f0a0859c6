// The PC keyboard as the console reports it: a key with a character gives
// that character; a key without one gives 0 and then its scan code. One
// table for every screen and for the terminal's input decoder.
#pragma once

#include <cstdint>

// Characters the screens act on.
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;

// Scan codes of the keys without a character.
enum ScanCode : uint8_t {
  ScanShiftTab = 15,
  ScanF1 = 59,
  ScanF2 = 60,
  ScanF3 = 61,
  ScanF4 = 62,
  ScanF5 = 63,
  ScanF6 = 64,
  ScanF7 = 65,
  ScanF8 = 66,
  ScanF9 = 67,
  ScanF10 = 68,
  ScanHome = 71,
  ScanUp = 72,
  ScanPgUp = 73,
  ScanLeft = 75,
  ScanRight = 77,
  ScanEnd = 79,
  ScanDown = 80,
  ScanPgDn = 81,
  ScanInsert = 82,
  ScanDelete = 83,
  ScanF11 = 133,
  ScanF12 = 134,
};
