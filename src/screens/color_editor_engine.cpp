/*
 * Runs a table-driven colour editor: each pass makes a window whose eight colours come from the
 * edited bytes or fixed values, writes the table's lines with the window kind's name set in, reads
 * one key, steps the byte that key names and takes the window away again. Remaking the window
 * every pass is what makes a change show at once, and restoring its area each pass leaves the
 * screen as it was found.
 */
#include "screens/color_editor_engine.h"

#include "console/console.h"
#include "shared/key_codes.h"
#include "windows/message_box.h"
#include "windows/windows.h"

namespace {

std::string Compose(const NamedText& text, const std::string& name) {
  if (text.After == nullptr) return text.Before;
  return text.Before + name + text.After;
}

// A negative index takes the fixed value: {2} reads group[2], while Fixed(0) gives 0 whatever the
// group holds.
uint8_t WindowColor(const ColorSource& source, const uint8_t* group) {
  return source.Byte < 0 ? source.Fixed : group[source.Byte];
}

void SelectLineColors(LineColors colors, const WindowRecord& win, int hotKeyFg) {
  switch (colors) {
    case LineColors::Text:
      UseTextColors(win);
      break;
    case LineColors::Reverse:
      UseReverseColors(win);
      break;
    case LineColors::Hilite:
      UseHiliteColors(win);
      break;
    case LineColors::HiliteFgOnly:
      SetForeground(win.Colors.HiliteFg);
      break;
    case LineColors::HotKeyFgOnly:
      SetForeground(hotKeyFg);
      break;
    case LineColors::Unchanged:
      break;
  }
}

void DrawEditor(const ColorEditorTable& table, WindowRecord& win, const uint8_t* group,
                const std::string& name) {
  const auto* c = table.Window;
  MakeWindow(win, Compose(table.Title, name), table.Left, table.Top, table.Right, table.Bottom,
             WindowColor(c[0], group), WindowColor(c[1], group), WindowColor(c[2], group),
             WindowColor(c[3], group), WindowColor(c[4], group), WindowColor(c[5], group),
             WindowColor(c[6], group), WindowColor(c[7], group));
  SaveWindowArea(win);
  DrawWindow(win);
  // With no hot-key byte the foreground is 0; only HotKeyFgOnly lines use it.
  const int hotKeyFg = table.HotKeyByte < 0 ? 0 : group[table.HotKeyByte];
  for (const EditorLine& line : table.Lines) {
    SelectLineColors(line.Colors, win, hotKeyFg);
    MoveCursor(line.Col, line.Row);
    WriteText(Compose(line.Text, name));
  }
  UseTextColors(win);
}

void Step(uint8_t& byte, const EditorKey& key) {
  // With a limit of 15, Exactly turns 15 into 0 but 16 into 17; AtOrAbove turns both 15 and 16
  // into 0; below the limit both add one.
  const bool reset = key.Reset == ResetRule::Exactly ? byte == key.Limit : byte >= key.Limit;
  byte = reset ? 0 : static_cast<uint8_t>(byte + 1);
}

void ApplyKey(const ColorEditorTable& table, uint8_t* group, bool extended, uint8_t code) {
  for (const EditorKey& key : table.Keys)
    if (key.Extended == extended && key.Code == code) {
      Step(group[key.Byte], key);
      return;
    }
  // Only the first matching key acts. Unlisted scan-code keys always beep; unlisted characters
  // beep only when the table asks.
  if (extended || table.BeepOnOtherCharacters) Beep();
}

}  // namespace

void RunColorEditor(const ColorEditorTable& table, uint8_t* group, const std::string& name) {
  const std::string kindName = name.substr(0, 255);
  for (;;) {
    WindowRecord win;
    DrawEditor(table, win, group, kindName);
    uint8_t code = GetKey();
    const bool extended = code == 0;
    // A 0 from GetKey says a scan code follows, read by the second call.
    if (extended) code = GetKey();
    const bool done = !extended && code == KeyEsc;
    if (!done) ApplyKey(table, group, extended, code);
    RestoreWindowArea(win);
    if (done) return;
  }
}
