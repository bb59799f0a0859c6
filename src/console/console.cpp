#include "console/console.h"

#include <cstring>
#include <deque>

#include "console/program_end.h"

uint8_t ScreenCells[ScreenBytes];
int StartupVideoMode = 3;

namespace {

// The machine the console runs on: connected before any unit starts, kept
// across a restart of the units.
ConsoleHost* host = nullptr;

struct KeyStroke {
  uint8_t Char;
  uint8_t Scan;
};

// The mouse driver's pointer as painted over the page.
struct PointerLook {
  bool Visible = false;
  int Col = 1, Row = 1;
  uint16_t ScreenMask = 0x77FF, CursorMask = 0x7700;
};

// Idle detection: consecutive fruitless polls over an unchanged page.
constexpr int FruitlessPollsBeforeSleep = 3;

// Everything the console keeps between calls; its start is one assignment.
struct ConsoleState {
  int WinLeft = 1, WinTop = 1, WinRight = ScreenCols, WinBottom = ScreenRows;
  int CurCol = 1, CurRow = 1;  // window-relative
  uint8_t Attribute = 0x07;
  uint16_t CursorShape = 0x0607;
  std::deque<KeyStroke> Keys;
  int PendingScan = -1;  // second half of a key without a character
  std::deque<HostEvent> MouseEvents;
  bool BreakPending = false;
  bool HostGone = false;  // nothing more will come from the host
  PointerLook Pointer;
  int FruitlessPolls = 0;
  uint64_t Activity = 0;
  uint64_t ActivityAtLastPoll = ~0ull;
  uint8_t PageAtLastPoll[ScreenBytes] = {};
};
ConsoleState console;

constexpr size_t MouseQueueLimit = 64;
// The type-ahead buffer holds this many keys, as the PC's did (it had 15);
// a key that finds it full is dropped. It takes a whole paste the host lets
// through.
constexpr size_t TypeAheadLimit = 160;

void Dispatch(const HostEvent& ev) {
  ++console.Activity;
  switch (ev.Kind) {
    case HostEventKind::Key:
      if (console.Keys.size() < TypeAheadLimit) console.Keys.push_back({ev.Char, ev.Scan});
      break;
    case HostEventKind::Mouse:
      // Motion with unchanged buttons replaces motion not yet read, so a
      // loop that does not poll the mouse cannot pile up stale readings. A
      // wheel notch is a reading of its own.
      if (!console.MouseEvents.empty() && console.MouseEvents.back().Buttons == ev.Buttons &&
          console.MouseEvents.back().Wheel == 0 && ev.Wheel == 0)
        console.MouseEvents.back() = ev;
      else if (console.MouseEvents.size() < MouseQueueLimit)
        console.MouseEvents.push_back(ev);
      break;
    case HostEventKind::Break:
      console.BreakPending = true;
      break;
    case HostEventKind::Gone:
      // Like Ctrl-Break: the next key read or write ends the program.
      console.BreakPending = true;
      console.HostGone = true;
      break;
    case HostEventKind::None:
      break;
  }
}

// Ctrl-Break: the next key read or write ends the program.
void CheckBreak() {
  if (!console.BreakPending) return;
  console.BreakPending = false;
  console.Keys.clear();
  console.PendingScan = -1;
  EndProgram(255, "^C\r\n");
}

void PumpInput(bool wait) {
  HostEvent ev;
  // With the terminal gone nothing can end a wait: the program ends here.
  if (wait && console.HostGone) {
    console.BreakPending = true;
    CheckBreak();
  }
  if (wait) {
    PresentScreen();
    if (host->ReadEvent(ev, true)) Dispatch(ev);
  }
  while (host->ReadEvent(ev, false)) Dispatch(ev);
}

void ForgetUnreadClicks() {
  if (console.MouseEvents.empty()) return;
  HostEvent latest = console.MouseEvents.back();
  latest.Buttons = 0;
  latest.Wheel = 0;
  console.MouseEvents.clear();
  console.MouseEvents.push_back(latest);
}

// The last step of every end of the program: the page as it stands, then
// the terminal put back, then the last words below it.
void HandBackTheTerminal(const std::string& afterText) {
  if (host == nullptr) return;
  PresentScreen();
  host->Shutdown();
  if (!afterText.empty()) host->WriteAfterShutdown(afterText);
}

void ScrollWindowUp() {
  for (int r = console.WinTop; r < console.WinBottom; ++r)
    std::memmove(&ScreenCells[((r - 1) * ScreenCols + console.WinLeft - 1) * 2],
                 &ScreenCells[(r * ScreenCols + console.WinLeft - 1) * 2],
                 (console.WinRight - console.WinLeft + 1) * 2);
  for (int c = console.WinLeft; c <= console.WinRight; ++c) {
    uint8_t* cell = &ScreenCells[((console.WinBottom - 1) * ScreenCols + c - 1) * 2];
    cell[0] = ' ';
    cell[1] = console.Attribute;
  }
}

void LineFeed() {
  if (console.CurRow < console.WinBottom - console.WinTop + 1)
    ++console.CurRow;
  else
    ScrollWindowUp();
}

void PutChar(uint8_t ch) {
  switch (ch) {
    case 7:
      ToneOn(800);
      Pause(50);
      ToneOff();
      return;
    case 8:
      if (console.CurCol > 1) --console.CurCol;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      console.CurCol = 1;
      return;
    default:
      break;
  }
  uint8_t* cell = &ScreenCells[((console.WinTop + console.CurRow - 2) * ScreenCols +
                                console.WinLeft + console.CurCol - 2) *
                               2];
  cell[0] = ch;
  cell[1] = console.Attribute;
  if (++console.CurCol > console.WinRight - console.WinLeft + 1) {
    console.CurCol = 1;
    LineFeed();
  }
}

}  // namespace

void ConnectConsoleHost(ConsoleHost* h) { host = h; }

ConsoleHost* ConnectedConsoleHost() { return host; }

void InitConsole() {
  console = ConsoleState{};
  StartupVideoMode = host->VideoMode();
  // A terminal's earlier contents cannot be read back: the page starts blank.
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = ' ';
    ScreenCells[i + 1] = 0x07;
  }
  SetFinalEndStep(HandBackTheTerminal);
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (!(1 <= x1 && x1 <= x2 && x2 <= ScreenCols && 1 <= y1 && y1 <= y2 && y2 <= ScreenRows)) return;
  console.WinLeft = x1, console.WinTop = y1, console.WinRight = x2, console.WinBottom = y2;
  console.CurCol = console.CurRow = 1;
}

void ClearWindow() {
  for (int r = console.WinTop; r <= console.WinBottom; ++r)
    for (int c = console.WinLeft; c <= console.WinRight; ++c) {
      uint8_t* cell = &ScreenCells[((r - 1) * ScreenCols + c - 1) * 2];
      cell[0] = ' ';
      cell[1] = console.Attribute;
    }
  console.CurCol = console.CurRow = 1;
}

void MoveCursor(int col, int row) {
  if (col < 1 || row < 1 || col > console.WinRight - console.WinLeft + 1 ||
      row > console.WinBottom - console.WinTop + 1)
    return;
  console.CurCol = col;
  console.CurRow = row;
}

int CursorCol() { return console.CurCol; }
int CursorRow() { return console.CurRow; }

void SetForeground(int c) {
  uint8_t blink = (c >= 16) ? 0x80 : 0;
  console.Attribute = static_cast<uint8_t>((console.Attribute & 0x70) | (c & 0x0F) | blink);
}

void SetBackground(int c) {
  console.Attribute = static_cast<uint8_t>((console.Attribute & 0x8F) | ((c & 7) << 4));
}

uint8_t CurrentAttribute() { return console.Attribute; }

void WriteText(const std::string& s) {
  CheckBreak();
  for (unsigned char ch : s) PutChar(ch);
}

void WriteChar(uint8_t ch) {
  CheckBreak();
  PutChar(ch);
}

bool KeyWaiting() {
  CheckBreak();
  if (console.PendingScan >= 0 || !console.Keys.empty()) return true;
  PumpInput(false);
  CheckBreak();
  if (!console.Keys.empty()) return true;
  NoteFruitlessPoll();
  return !console.Keys.empty();
}

uint8_t GetKey() {
  CheckBreak();
  if (console.PendingScan >= 0) {
    uint8_t scan = static_cast<uint8_t>(console.PendingScan);
    console.PendingScan = -1;
    return scan;
  }
  PumpInput(false);
  // A screen that watches the mouse asks KeyWaiting first and never waits
  // here. One that waits here reads console.Keys alone: clicks made meanwhile are not
  // kept for the next screen that does watch, only where the pointer now is.
  bool waited = false;
  while (console.Keys.empty()) {
    CheckBreak();
    PumpInput(true);
    waited = true;
  }
  CheckBreak();
  KeyStroke k = console.Keys.front();
  console.Keys.pop_front();
  ++console.Activity;
  if (waited) ForgetUnreadClicks();
  if (k.Char == 0) console.PendingScan = k.Scan;
  return k.Char;
}

void ToneOn(int hz) {
  if (hz < 19) return;
  host->Tone(hz);
}

void ToneOff() { host->Tone(0); }

void Pause(int ms) {
  PresentScreen();
  host->Sleep(ms);
}

int VideoBiosMode() { return host ? host->VideoMode() : 3; }
uint16_t VideoBiosCursorShape() { return console.CursorShape; }
void VideoBiosSetCursorShape(uint16_t shape) { console.CursorShape = shape; }

void SetPointerOverlay(bool visible, int col, int row, uint16_t screenMask, uint16_t cursorMask) {
  console.Pointer.Visible = visible;
  console.Pointer.Col = col;
  console.Pointer.Row = row;
  console.Pointer.ScreenMask = screenMask;
  console.Pointer.CursorMask = cursorMask;
}

bool TakeMouseEvent(HostEvent& event) {
  // A mouse reading counts like a key read here, so a signal that ends the
  // program cannot let a click act after it.
  CheckBreak();
  if (console.MouseEvents.empty()) PumpInput(false);
  CheckBreak();
  if (console.MouseEvents.empty()) return false;
  event = console.MouseEvents.front();
  console.MouseEvents.pop_front();
  ++console.Activity;
  return true;
}

void NoteActivity() { ++console.Activity; }

void NoteFruitlessPoll() {
  bool unchanged = console.Activity == console.ActivityAtLastPoll &&
                   std::memcmp(console.PageAtLastPoll, ScreenCells, ScreenBytes) == 0;
  if (!unchanged) {
    console.FruitlessPolls = 1;
    console.ActivityAtLastPoll = console.Activity;
    std::memcpy(console.PageAtLastPoll, ScreenCells, ScreenBytes);
    return;
  }
  if (++console.FruitlessPolls < FruitlessPollsBeforeSleep) return;
  console.FruitlessPolls = 0;
  PumpInput(true);
}

void PresentScreen() {
  if (!host) return;
  ConsoleFrame frame;
  std::memcpy(frame.Cells, ScreenCells, ScreenBytes);
  if (console.Pointer.Visible && console.Pointer.Col >= 1 && console.Pointer.Col <= ScreenCols &&
      console.Pointer.Row >= 1 && console.Pointer.Row <= ScreenRows) {
    uint8_t* cell =
        &frame.Cells[((console.Pointer.Row - 1) * ScreenCols + console.Pointer.Col - 1) * 2];
    uint16_t word = static_cast<uint16_t>(cell[0] | (cell[1] << 8));
    word = static_cast<uint16_t>((word & console.Pointer.ScreenMask) ^ console.Pointer.CursorMask);
    cell[0] = static_cast<uint8_t>(word & 0xFF);
    cell[1] = static_cast<uint8_t>(word >> 8);
  }
  frame.CursorCol = console.WinLeft + console.CurCol - 1;
  frame.CursorRow = console.WinTop + console.CurRow - 1;
  frame.CursorShape = console.CursorShape;
  host->Present(frame);
}
