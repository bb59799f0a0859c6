#include "windows/line_input.h"

#include <algorithm>

#include "console/console.h"
#include "console/cursor_shape.h"
#include "console/mouse.h"
#include "console/program_end.h"
#include "shared/key_codes.h"
#include "windows/message_box.h"
#include "windows/windows.h"

namespace {

// The widest field the dialog can show; fields are cut from it.
constexpr int WidestField = 74;
const std::string BlankField(WidestField, ' ');
// Prompt and field side by side up to this total; beyond it, one above the other.
constexpr int WidestOneLine = 73;

const std::string EraseOne = "\b \b";

bool Printable(uint8_t c) { return c >= 32 && c <= 125; }

bool EditingKey(uint8_t c) {
  return c == KeyBackspace || c == KeyEnter || c == KeyEsc || Printable(c);
}

[[noreturn]] void StringTooLong() {
  const std::string text = "String too long for GetString";
  SetWindow(1, 1, ScreenCols, ScreenRows);
  WriteText(text);
  // The page goes with the terminal at the end, so the words are said again after it.
  EndProgram(0, text + "\r\n");
}

// Opens the window and shows prompt, field and starting value; the cursor
// is left behind the value.
void OpenDialog(WindowRecord& win, const std::string& title, const std::string& prompt,
                const std::string& initial, int maxLen) {
  const int promptLen = static_cast<int>(prompt.size());
  const int total = promptLen + maxLen;
  const std::string field = BlankField.substr(0, std::max(maxLen, 0));
  const bool oneLine = total <= WidestOneLine;
  int fieldCol, fieldRow;
  if (oneLine) {
    const int left = 39 - total / 2;
    MakeWindow(win, title, left, 10, left + total + 2, 12, GetStringColorSet);
    SaveWindowArea(win);
    DrawWindow(win);
    MoveCursor(2, 2);
    fieldCol = promptLen + 2;
    fieldRow = 2;
  } else {
    MakeWindow(win, title, 2, 10, 79, 14, GetStringColorSet);
    SaveWindowArea(win);
    DrawWindow(win);
    MoveCursor(39 - promptLen / 2, 2);
    fieldCol = 39 - maxLen / 2;
    fieldRow = 4;
  }
  UseHiliteColors(win);
  WriteText(prompt);
  UseReverseColors(win);
  if (!oneLine) MoveCursor(fieldCol, fieldRow);  // side by side, the field follows the prompt
  WriteText(field);
  MoveCursor(fieldCol, fieldRow);
  WriteText(initial);
}

}  // namespace

uint8_t ReadInputKey() {
  for (;;) {
    if (KeyWaiting()) {
      const uint8_t c = GetKey();
      if (c == 0) {
        GetKey();  // the scan code of a key without a character
        continue;
      }
      if (EditingKey(c)) return c;
      continue;
    }
    if (!MouseAvailable) continue;
    MouseState state;
    MouseStatus(state);
    if (state.MouseButtons <= 0) continue;
    switch (MouseWaitRelease(state)) {
      case 1:
        return KeyEnter;
      case 2:
        return KeyEsc;
      default:
        break;  // middle or both: nothing
    }
  }
}

std::string GetString(const std::string& title, const std::string& prompt,
                      const std::string& initial, int16_t maxLen) {
  if (maxLen > WidestField) StringTooLong();
  std::string buffer = initial.substr(0, 255);
  WindowRecord win;
  OpenDialog(win, title.substr(0, 255), prompt.substr(0, 255), buffer, maxLen);
  SetCursor(CursorNormal);

  uint8_t c = ReadInputKey();
  // A character typed first replaces the starting value; editing keys keep it.
  if (Printable(c)) {
    for (size_t i = 0; i < buffer.size(); ++i) WriteText(EraseOne);
    buffer.clear();
  }
  while (c != KeyEnter && c != KeyEsc) {
    if (c == KeyBackspace) {
      if (!buffer.empty()) {
        buffer.pop_back();
        WriteText(EraseOne);
      }
    } else if (static_cast<int>(buffer.size()) < maxLen) {
      buffer.push_back(static_cast<char>(c));
      WriteChar(c);
    } else {
      Beep();
    }
    c = ReadInputKey();
  }

  SetCursor(CursorHidden);
  RestoreWindowArea(win);
  return c == KeyEnter ? buffer : std::string();
}
