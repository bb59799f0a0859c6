/*
 * Asks a yes-or-no question in a window and returns true for yes. Y or N in either case, or Esc,
 * answers from the keyboard. With a mouse, two buttons are drawn under the question, and the one
 * under the pointer is drawn lit on each pass; button value 1 answers through a lit button, while
 * values 2 to 4 answer no anywhere. The screen area is saved before drawing and restored before
 * returning.
 */
#include "windows/yes_no.h"

#include <algorithm>

#include "console/console.h"
#include "console/mouse.h"
#include "shared/key_codes.h"
#include "windows/message_box.h"
#include "windows/windows.h"

namespace {

// The characters of a button's frame in one state; lit buttons also take the
// window's text colours, unlit ones its highlight colours.
struct ButtonFrame {
  bool UsesTextColors;
  uint8_t TopLeft, Horizontal, TopRight, Vertical, BottomLeft, BottomRight;
};
constexpr ButtonFrame LitFrame{true, 201, 205, 187, 186, 200, 188};
constexpr ButtonFrame UnlitFrame{false, 218, 196, 191, 179, 192, 217};

struct Button {
  std::string Label;
  int Column;  // inside the window
  // What DrawButton last drew, read after drawing to decide a click.
  bool Lit;
};

// Draws three rows from row at the button's column, Label.size() + 2 cells wide, and records lit
// in the button.
void DrawButton(const WindowRecord& win, int row, Button& button, bool lit) {
  const ButtonFrame& f = lit ? LitFrame : UnlitFrame;
  if (f.UsesTextColors)
    UseTextColors(win);
  else
    UseHiliteColors(win);
  const std::string line(button.Label.size(), static_cast<char>(f.Horizontal));
  const char vertical = static_cast<char>(f.Vertical);
  MoveCursor(button.Column, row);
  WriteText(static_cast<char>(f.TopLeft) + line + static_cast<char>(f.TopRight));
  MoveCursor(button.Column, row + 1);
  WriteText(vertical + button.Label + vertical);
  MoveCursor(button.Column, row + 2);
  WriteText(static_cast<char>(f.BottomLeft) + line + static_cast<char>(f.BottomRight));
  button.Lit = lit;
}

enum class Verdict { None, Yes, No };

Verdict KeyVerdict(uint8_t key) {
  switch (key) {
    case 'Y':
    case 'y':
      return Verdict::Yes;
    case 'N':
    case 'n':
    case KeyEsc:
      return Verdict::No;
    default:
      return Verdict::None;  // Enter included
  }
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool YesNo(int16_t topRow, const std::string& note, const std::string& question) {
  const std::string noteText = note.substr(0, 255);
  const std::string questionText = question.substr(0, 255);
  TwoToneSignal(800, 1000, 50);

  const int width = static_cast<int>(std::max(noteText.size(), questionText.size()));
  // Width 20 gives left 26 and right 54, so the inner area is 29 columns wide.
  const int left = 38 - (width + 5) / 2;
  const int right = left + width + 8;
  const int top = topRow == 0 ? 10 : topRow;
  // One question row, two more for a note and three for the buttons: with no note and a mouse, the
  // buttons take inner rows 2 to 4, which are screen rows bottom - 2 to bottom as the hit test
  // expects.
  const int bottom = top + (noteText.empty() ? 0 : 2) + (MouseAvailable ? 3 : 0);

  WindowRecord win;
  MakeWindow(win, "", left, top, right, bottom, YesNoColorSet);
  if (MouseAvailable) MouseHide();
  SaveWindowArea(win);
  DrawWindow(win);
  if (MouseAvailable) MouseShow();

  const int middle = (right - left) / 2;
  if (noteText.empty()) {
    MoveCursor(2, 1);
  } else {
    MoveCursor(middle - static_cast<int>(noteText.size()) / 2 + 1, 1);
    WriteText(noteText);
    MoveCursor(middle - static_cast<int>(questionText.size()) / 2 - 2, 3);
  }
  UseHiliteColors(win);
  WriteText(questionText);
  UseTextColors(win);
  WriteText(" (y-n)");

  const int buttonRow = noteText.empty() ? 2 : 4;
  Button yes{" Yes ", 5, false};
  // No sits at inner column width - 1, so both buttons match the hit test: Yes covers left + 4 to
  // left + 10, and No covers left + width - 2 to left + width + 3, which is right - 10 to right -
  // 5.
  Button no{" No ", width - 1, false};
  if (MouseAvailable) {
    DrawButton(win, buttonRow, yes, false);
    DrawButton(win, buttonRow, no, false);
    MouseShow();
  }

  bool answer = false;
  bool done = false;
  while (!done) {
    if (KeyWaiting()) {
      uint8_t key = GetKey();
      if (key == 0) key = GetKey();  // a scan code is tested like a character
      const Verdict verdict = KeyVerdict(key);
      if (verdict != Verdict::None) {
        answer = verdict == Verdict::Yes;
        done = true;
      }
    }
    // The mouse is read on every pass, and its answer overrides a key's.
    if (!MouseAvailable) continue;
    // Cleared on each pass so that a click counts only a button drawn lit in this pass.
    yes.Lit = no.Lit = false;
    MouseState state;
    MouseStatus(state);
    int buttons = state.MouseButtons;
    if (buttons > 0) buttons = MouseWaitRelease(state);  // the position stays the pressed one

    const bool onButtonRows = Within(state.MouseRow, bottom - 2, bottom);
    if (onButtonRows && Within(state.MouseColumn, left + 4, left + 10)) {
      DrawButton(win, buttonRow, no, false);
      DrawButton(win, buttonRow, yes, true);
    } else if (onButtonRows && Within(state.MouseColumn, right - 10, right - 5)) {
      DrawButton(win, buttonRow, yes, false);
      DrawButton(win, buttonRow, no, true);
    } else {
      DrawButton(win, buttonRow, yes, false);
      DrawButton(win, buttonRow, no, false);
    }

    // Value 1 outside both buttons does nothing; values 2 to 4 mean no wherever the pointer is.
    if (buttons == 1) {
      if (yes.Lit || no.Lit) {
        answer = yes.Lit;
        done = true;
      }
    } else if (buttons >= 2 && buttons <= 4) {
      answer = false;
      done = true;
    }
  }

  if (MouseAvailable) MouseHide();
  RestoreWindowArea(win);
  if (MouseAvailable) MouseShow();
  return answer;
}
