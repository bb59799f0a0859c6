#include "console/console.h"

#include <cstring>
#include <deque>

#include "console/program_end.h"

uint8_t ScreenCells[ScreenBytes];
int StartupVideoMode = 3;

namespace {

ConsoleHost* host = nullptr;

int winLeft = 1, winTop = 1, winRight = ScreenCols, winBottom = ScreenRows;
int curCol = 1, curRow = 1;  // window-relative
uint8_t attribute = 0x07;
uint16_t cursorShape = 0x0607;

struct KeyStroke {
  uint8_t Char;
  uint8_t Scan;
};
std::deque<KeyStroke> keys;
int pendingScan = -1;  // second half of a key without a character
std::deque<HostEvent> mouseEvents;
bool breakPending = false;

struct Pointer {
  bool Visible = false;
  int Col = 1, Row = 1;
  uint16_t ScreenMask = 0x77FF, CursorMask = 0x7700;
} pointer;

// Idle detection: consecutive fruitless polls over an unchanged page.
constexpr int FruitlessPollsBeforeSleep = 3;
int fruitlessPolls = 0;
uint64_t activity = 0;
uint64_t activityAtLastPoll = ~0ull;
uint8_t pageAtLastPoll[ScreenBytes];

constexpr size_t MouseQueueLimit = 64;

void Dispatch(const HostEvent& ev) {
  ++activity;
  switch (ev.Kind) {
    case HostEventKind::Key:
      keys.push_back({ev.Char, ev.Scan});
      break;
    case HostEventKind::Mouse:
      // Motion with unchanged buttons replaces motion not yet read, so a
      // loop that does not poll the mouse cannot pile up stale readings.
      if (!mouseEvents.empty() && mouseEvents.back().Buttons == ev.Buttons)
        mouseEvents.back() = ev;
      else if (mouseEvents.size() < MouseQueueLimit)
        mouseEvents.push_back(ev);
      break;
    case HostEventKind::Break:
      breakPending = true;
      break;
    case HostEventKind::None:
      break;
  }
}

void PumpInput(bool wait) {
  HostEvent ev;
  if (wait) {
    PresentScreen();
    if (host->ReadEvent(ev, true)) Dispatch(ev);
  }
  while (host->ReadEvent(ev, false)) Dispatch(ev);
}

void ForgetUnreadClicks() {
  if (mouseEvents.empty()) return;
  HostEvent latest = mouseEvents.back();
  latest.Buttons = 0;
  mouseEvents.clear();
  mouseEvents.push_back(latest);
}

// Ctrl-Break: the next key read or write ends the program.
void CheckBreak() {
  if (!breakPending) return;
  breakPending = false;
  keys.clear();
  pendingScan = -1;
  EndProgram(255, "^C\r\n");
}

void ScrollWindowUp() {
  for (int r = winTop; r < winBottom; ++r)
    std::memmove(&ScreenCells[((r - 1) * ScreenCols + winLeft - 1) * 2],
                 &ScreenCells[(r * ScreenCols + winLeft - 1) * 2], (winRight - winLeft + 1) * 2);
  for (int c = winLeft; c <= winRight; ++c) {
    uint8_t* cell = &ScreenCells[((winBottom - 1) * ScreenCols + c - 1) * 2];
    cell[0] = ' ';
    cell[1] = attribute;
  }
}

void LineFeed() {
  if (curRow < winBottom - winTop + 1)
    ++curRow;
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
      if (curCol > 1) --curCol;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      curCol = 1;
      return;
    default:
      break;
  }
  uint8_t* cell = &ScreenCells[((winTop + curRow - 2) * ScreenCols + winLeft + curCol - 2) * 2];
  cell[0] = ch;
  cell[1] = attribute;
  if (++curCol > winRight - winLeft + 1) {
    curCol = 1;
    LineFeed();
  }
}

}  // namespace

void InitConsole(ConsoleHost* h) {
  host = h;
  StartupVideoMode = host->VideoMode();
  winLeft = 1, winTop = 1, winRight = ScreenCols, winBottom = ScreenRows;
  curCol = curRow = 1;
  attribute = 0x07;
  cursorShape = 0x0607;
  keys.clear();
  pendingScan = -1;
  mouseEvents.clear();
  breakPending = false;
  pointer = Pointer{};
  fruitlessPolls = 0;
  // A terminal's earlier contents cannot be read back: the page starts blank.
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = ' ';
    ScreenCells[i + 1] = 0x07;
  }
}

ConsoleHost* ConsoleHostInUse() { return host; }

void DetachConsoleHost(const ConsoleHost* h) {
  if (host == h) host = nullptr;
}

void SetWindow(int x1, int y1, int x2, int y2) {
  if (!(1 <= x1 && x1 <= x2 && x2 <= ScreenCols && 1 <= y1 && y1 <= y2 && y2 <= ScreenRows)) return;
  winLeft = x1, winTop = y1, winRight = x2, winBottom = y2;
  curCol = curRow = 1;
}

void ClearWindow() {
  for (int r = winTop; r <= winBottom; ++r)
    for (int c = winLeft; c <= winRight; ++c) {
      uint8_t* cell = &ScreenCells[((r - 1) * ScreenCols + c - 1) * 2];
      cell[0] = ' ';
      cell[1] = attribute;
    }
  curCol = curRow = 1;
}

void MoveCursor(int col, int row) {
  if (col < 1 || row < 1 || col > winRight - winLeft + 1 || row > winBottom - winTop + 1) return;
  curCol = col;
  curRow = row;
}

int CursorCol() { return curCol; }
int CursorRow() { return curRow; }

void SetForeground(int c) {
  uint8_t blink = (c >= 16) ? 0x80 : 0;
  attribute = static_cast<uint8_t>((attribute & 0x70) | (c & 0x0F) | blink);
}

void SetBackground(int c) { attribute = static_cast<uint8_t>((attribute & 0x8F) | ((c & 7) << 4)); }

uint8_t CurrentAttribute() { return attribute; }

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
  if (pendingScan >= 0 || !keys.empty()) return true;
  PumpInput(false);
  CheckBreak();
  if (!keys.empty()) return true;
  NoteFruitlessPoll();
  return !keys.empty();
}

uint8_t GetKey() {
  CheckBreak();
  if (pendingScan >= 0) {
    uint8_t scan = static_cast<uint8_t>(pendingScan);
    pendingScan = -1;
    return scan;
  }
  PumpInput(false);
  // A screen that watches the mouse asks KeyWaiting first and never waits
  // here. One that waits here reads keys alone: clicks made meanwhile are not
  // kept for the next screen that does watch, only where the pointer now is.
  bool waited = false;
  while (keys.empty()) {
    CheckBreak();
    PumpInput(true);
    waited = true;
  }
  CheckBreak();
  KeyStroke k = keys.front();
  keys.pop_front();
  ++activity;
  if (waited) ForgetUnreadClicks();
  if (k.Char == 0) pendingScan = k.Scan;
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
uint16_t VideoBiosCursorShape() { return cursorShape; }
void VideoBiosSetCursorShape(uint16_t shape) { cursorShape = shape; }

void SetPointerOverlay(bool visible, int col, int row, uint16_t screenMask, uint16_t cursorMask) {
  pointer.Visible = visible;
  pointer.Col = col;
  pointer.Row = row;
  pointer.ScreenMask = screenMask;
  pointer.CursorMask = cursorMask;
}

bool TakeMouseEvent(HostEvent& event) {
  // A mouse reading counts like a key read here, so a signal that ends the
  // program cannot let a click act after it.
  CheckBreak();
  if (mouseEvents.empty()) PumpInput(false);
  CheckBreak();
  if (mouseEvents.empty()) return false;
  event = mouseEvents.front();
  mouseEvents.pop_front();
  ++activity;
  return true;
}

void NoteActivity() { ++activity; }

void NoteFruitlessPoll() {
  bool unchanged =
      activity == activityAtLastPoll && std::memcmp(pageAtLastPoll, ScreenCells, ScreenBytes) == 0;
  if (!unchanged) {
    fruitlessPolls = 1;
    activityAtLastPoll = activity;
    std::memcpy(pageAtLastPoll, ScreenCells, ScreenBytes);
    return;
  }
  if (++fruitlessPolls < FruitlessPollsBeforeSleep) return;
  fruitlessPolls = 0;
  PumpInput(true);
}

void PresentScreen() {
  if (!host) return;
  ConsoleFrame frame;
  std::memcpy(frame.Cells, ScreenCells, ScreenBytes);
  if (pointer.Visible && pointer.Col >= 1 && pointer.Col <= ScreenCols && pointer.Row >= 1 &&
      pointer.Row <= ScreenRows) {
    uint8_t* cell = &frame.Cells[((pointer.Row - 1) * ScreenCols + pointer.Col - 1) * 2];
    uint16_t word = static_cast<uint16_t>(cell[0] | (cell[1] << 8));
    word = static_cast<uint16_t>((word & pointer.ScreenMask) ^ pointer.CursorMask);
    cell[0] = static_cast<uint8_t>(word & 0xFF);
    cell[1] = static_cast<uint8_t>(word >> 8);
  }
  frame.CursorCol = winLeft + curCol - 1;
  frame.CursorRow = winTop + curRow - 1;
  frame.CursorShape = cursorShape;
  host->Present(frame);
}
