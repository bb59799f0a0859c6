// A console host for tests: input comes from a script, output is recorded.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console_host.h"

class ScriptedHost : public ConsoleHost {
 public:
  int Mode = 3;
  bool Mouse = false;

  // Input, in order.
  void Key(uint8_t ch);
  void Scan(uint8_t scan);  // a key without a character
  void Text(const std::string& s);
  void MouseAt(int col, int row, int buttons = 0);
  void Click(int col, int row, int buttons = 1);  // press, then release
  // One notch of the wheel: -1 up, +1 down; buttons as they are held.
  void Wheel(int col, int row, int notch, int buttons = 0);
  void Break();
  // Runs when the program waits and the queue is empty; may queue more input.
  void WhenIdle(std::function<void()> step);

  // What the program did.
  std::vector<std::string> Sounds;  // "tone 800", "pause 50", "off"
  int FramesPresented = 0;
  ConsoleFrame LastFrame{};
  bool ShutDown = false;
  std::string AfterShutdown;
  int Starved = 0;  // waits with nothing left to give; answered with Esc

  int VideoMode() override;
  bool HasMouse() override;
  void Present(const ConsoleFrame& frame) override;
  bool ReadEvent(HostEvent& event, bool wait) override;
  void Tone(int hz) override;
  void Sleep(int ms) override;
  void Shutdown() override;
  void WriteAfterShutdown(const std::string& text) override;

 private:
  std::deque<HostEvent> events_;
  std::deque<std::function<void()>> steps_;
};
