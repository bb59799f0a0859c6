// The one seam between the console and the outside world: a real terminal
// (terminal_host) or a scripted test host (scripted_host).
#pragma once

#include <cstdint>
#include <string>

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
constexpr int ScreenBytes = ScreenCols * ScreenRows * 2;

// What the host receives: the page as it should look, the pointer already
// painted into it, and where and how the text cursor stands.
struct ConsoleFrame {
  uint8_t Cells[ScreenBytes];  // character, attribute, row after row
  int CursorCol;               // screen column, 1..80
  int CursorRow;               // screen row, 1..25
  uint16_t CursorShape;        // start line << 8 | end line; bit 13 hides it
};

// Break: Ctrl-C or a signal that asks the program to end. Gone: the terminal
// has hung up or its input has ended; nothing more will come.
enum class HostEventKind { None, Key, Mouse, Break, Gone };

struct HostEvent {
  HostEventKind Kind = HostEventKind::None;
  // Key: Char != 0 for keys with a character; Char == 0 and Scan for the rest.
  uint8_t Char = 0;
  uint8_t Scan = 0;
  // Mouse: terminal cell (1-based, may lie beyond the page) and button mask
  // (bit 0 left, bit 1 right, bit 2 middle), the buttons as they are after
  // the report. Wheel: -1 one notch up, +1 one notch down, 0 for a report
  // that is no wheel turn.
  int Col = 0;
  int Row = 0;
  int Buttons = 0;
  int Wheel = 0;
};

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;
  // 7 for a monochrome display, 3 for colour. Asked at every call.
  virtual int VideoMode() = 0;
  // True when the host can deliver mouse reports.
  virtual bool HasMouse() = 0;
  // Shows the frame. Called before every wait for input and at Pause.
  virtual void Present(const ConsoleFrame& frame) = 0;
  // Next input event. With wait, blocks until there is one; without, returns
  // false at once when none is ready. Once the terminal is gone the host
  // reports Gone once; a later wait gets Gone again instead of blocking.
  virtual bool ReadEvent(HostEvent& event, bool wait) = 0;
  // Speaker: hz > 0 starts a tone, 0 stops it.
  virtual void Tone(int hz) = 0;
  virtual void Sleep(int ms) = 0;
  // Puts the terminal back as it was found. Idempotent.
  virtual void Shutdown() = 0;
  // Text for the user after Shutdown (the ^C line, a runtime error report).
  virtual void WriteAfterShutdown(const std::string& text) = 0;
};
