#include "windows/message_box.h"

#include <algorithm>

#include "console/console.h"
#include "console/mouse.h"
#include "windows/windows.h"

namespace {

const std::string PressToContinue = "Press a key or button to continue...";
constexpr int MinimumWidth = 40;

std::string Capped(const std::string& s) { return s.substr(0, 255); }

// Any key (a key without a character is read whole, scan code included) or a
// mouse button, counted once it is released.
void WaitForKeyOrButton() {
  for (;;) {
    if (KeyWaiting()) {
      if (GetKey() == 0) GetKey();
      return;
    }
    if (!MouseAvailable) continue;
    MouseState state;
    MouseStatus(state);
    if (state.MouseButtons > 0) {
      MouseWaitRelease(state);
      return;
    }
  }
}

}  // namespace

void TwoToneSignal(int firstHz, int secondHz, int ms) {
  ToneOn(firstHz);
  Pause(ms);
  ToneOff();
  ToneOn(secondHz);
  Pause(ms);
  ToneOff();
}

void MessageBox(const std::string& line1, const std::string& line2, const std::string& line3,
                const std::string& line4) {
  const std::string lines[4] = {Capped(line1), Capped(line2), Capped(line3), Capped(line4)};
  TwoToneSignal(1000, 800, 80);

  int width = MinimumWidth;
  for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()));
  const int extraLines = static_cast<int>(
      std::count_if(lines + 1, lines + 4, [](const std::string& line) { return !line.empty(); }));

  const int left = 38 - width / 2;
  const int right = left + width + 1;
  WindowRecord win;
  MakeWindow(win, "", left, 10, right, 12 + extraLines, MessageBoxColorSet);
  SaveWindowArea(win);
  DrawWindow(win);

  // Each line keeps its own row, even below an empty one.
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && lines[i].empty()) continue;
    MoveCursor(2, i + 1);
    WriteText(lines[i]);
  }
  MoveCursor((right - left) / 2 - 18, 3 + extraLines);
  WriteText(PressToContinue);

  WaitForKeyOrButton();
  RestoreWindowArea(win);
}

void Beep() {
  if (!BeepEnabled || BeepQuiet) return;
  // The second tone follows the first without a break.
  ToneOn(800);
  Pause(50);
  ToneOn(400);
  Pause(20);
  ToneOff();
}
