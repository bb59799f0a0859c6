#include "menu/bar_menu.h"

#include <algorithm>

#include "console/console.h"
#include "console/mouse.h"
#include "shared/key_codes.h"
#include "windows/windows.h"

WindowColors MenuColorSet{};
int16_t MenuHotKeyColor = 0;

namespace {

struct MenuColorColumn {
  WindowColors Set;
  int16_t HotKey;
};
// The program's own menu colours, one column for colour screens and one for
// monochrome ones. Independent of the shell's menu colours in the settings.
constexpr MenuColorColumn ColourScreenColumn = {{7, 0, 15, 0, 12, 0, 14, 5}, 14};
constexpr MenuColorColumn MonoScreenColumn = {{7, 0, 15, 0, 15, 0, 0, 7}, 15};

// Everything one open menu works on. The bar's item is not kept here: it is
// the console cursor's row in the item area, which every drawing step leaves
// on the bar.
struct OpenMenu {
  MenuRecord Menu;  // own copy, fields cut to their capacities
  WindowRecord Win;
  int16_t MouseBarRow = 0;  // the bar's row as mouse steering last set or saw it
  // The item row the steering moves the bar to: the item under the
  // terminal's pointer while that is inside the frame, frame cells included.
  int16_t PointerItem = 0;
  uint32_t ReportsSeen = 0;  // the terminal's reports taken into account
  int16_t Result = 0;
  bool Done = false;
};

MenuRecord CopyWithinCapacities(const MenuRecord& menu) {
  MenuRecord copy;
  copy.MenuTitle = menu.MenuTitle.substr(0, MenuTitleCapacity);
  copy.HotKeys = menu.HotKeys.substr(0, MenuHotKeysCapacity);
  // Callers keep within 1..20 items; the clamp only keeps a broken caller
  // inside the item array.
  copy.ItemCount = std::clamp<int16_t>(menu.ItemCount, 1, MenuMaxItems);
  copy.CurrentItem = std::clamp<int16_t>(menu.CurrentItem, 1, copy.ItemCount);
  for (int i = 1; i <= copy.ItemCount; ++i)
    copy.Items[i] = menu.Items[i].substr(0, MenuItemCapacity);
  return copy;
}

char HotKeyOf(const MenuRecord& menu, int item) {
  return item <= static_cast<int>(menu.HotKeys.size()) ? menu.HotKeys[item - 1] : ' ';
}

// Where the hot-key letter stands in the item text, from 1; 0 when the text
// lacks it (the letter then takes the leading blank). Case counts.
int HotKeyPosition(const MenuRecord& menu, int item) {
  size_t at = menu.Items[item].find(HotKeyOf(menu, item));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// One item row, plain or under the bar. The trailing blank wipes the last
// cell of a bar that stood there; the cursor stays on the row.
void DrawItem(const OpenMenu& open, int item, bool underBar) {
  if (underBar)
    UseHiliteColors(open.Win);
  else
    UseTextColors(open.Win);
  MoveCursor(1, item);
  WriteText(" " + open.Menu.Items[item] + " ");
  SetForeground(MenuHotKeyColor);  // the row's background stays
  MoveCursor(HotKeyPosition(open.Menu, item) + 1, item);
  WriteChar(static_cast<uint8_t>(HotKeyOf(open.Menu, item)));
}

void DrawMenu(OpenMenu& open, int column, int row) {
  const MenuRecord& menu = open.Menu;
  size_t longest = 1;
  for (int i = 1; i <= menu.ItemCount; ++i) longest = std::max(longest, menu.Items[i].size());
  // The width comes from the items alone, never from the title.
  const int right = column + static_cast<int>(longest) + 2;
  const int bottom = row + menu.ItemCount + 1;
  MakeWindow(open.Win, menu.MenuTitle, static_cast<uint8_t>(column), static_cast<uint8_t>(row),
             static_cast<uint8_t>(right), static_cast<uint8_t>(bottom), MenuColorSet);
  SaveWindowArea(open.Win);
  DrawWindow(open.Win);
  // Item i on row i of this area: one blank row stays above and below.
  SetWindow(column, row + 1, right, bottom);
  for (int i = 1; i <= menu.ItemCount; ++i) DrawItem(open, i, false);
  DrawItem(open, menu.CurrentItem, true);
}

void MoveBar(OpenMenu& open, uint8_t scan) {
  const int count = open.Menu.ItemCount;
  const int old = CursorRow();
  int next = old;
  if (scan == ScanUp) next = old == 1 ? count : old - 1;
  if (scan == ScanDown) next = old == count ? 1 : old + 1;
  if (next == old) return;
  DrawItem(open, old, false);
  DrawItem(open, next, true);
}

void HandleChar(OpenMenu& open, uint8_t ch) {
  if (ch == KeyEsc) {
    open.Result = 0;
    open.Done = true;
    return;
  }
  if (ch == KeyEnter) {
    open.Result = static_cast<int16_t>(CursorRow());
    open.Done = true;
    return;
  }
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  size_t at = open.Menu.HotKeys.find(static_cast<char>(ch));
  if (at == std::string::npos || static_cast<int>(at) >= open.Menu.ItemCount)
    return;  // ignored, silently
  open.Result = static_cast<int16_t>(at + 1);
  open.Done = true;
}

void HandleKeyboard(OpenMenu& open) {
  if (!KeyWaiting()) return;
  uint8_t ch = GetKey();
  if (ch != 0)
    HandleChar(open, ch);
  else
    MoveBar(open, GetKey());
}

// One step of the bar toward the pointer's item; at most one per pass.
void SteerBar(OpenMenu& open) {
  if (open.PointerItem > open.MouseBarRow) {
    MoveBar(open, ScanDown);
    open.MouseBarRow = static_cast<int16_t>(CursorRow());
  }
  if (open.PointerItem < open.MouseBarRow) {
    MoveBar(open, ScanUp);
    open.MouseBarRow = static_cast<int16_t>(CursorRow());
  }
}

// The terminal's pointer is always in sight, so the bar goes to the item
// under it rather than by how far it moved: steps counted from a place the
// user cannot see drift away from the pointer once it has passed an edge.
// Reports from before the menu opened were taken at opening and do not
// count; motion outside the frame leaves the row as it was.
void FollowTerminalPointer(OpenMenu& open) {
  const TerminalPointer t = MouseTerminalPointer();
  if (t.Reports == open.ReportsSeen) return;
  open.ReportsSeen = t.Reports;
  // The window's inner area begins with the blank row above the first item.
  const WindowRecord& w = open.Win;
  if (t.Col < w.Left - 1 || t.Col > w.Right + 1 || t.Row < w.Top - 1 || t.Row > w.Bottom + 1)
    return;
  open.PointerItem =
      static_cast<int16_t>(std::clamp(t.Row - w.Top, 1, static_cast<int>(open.Menu.ItemCount)));
}

// A click acts on release, with the last mask that was down; with no button
// the bar steps one row toward the pointer's item. The wheel moves the bar
// as Up and Down do. While the bar is still on its way to the pointer's item
// a pass takes no new reading, as if the driver had been read between two
// moves of the hand: a click that came right behind the motion then takes
// the item the pointer went to.
void HandleMouse(OpenMenu& open) {
  if (open.PointerItem != open.MouseBarRow) {
    SteerBar(open);
    return;
  }
  MouseState state;
  MouseStatus(state);
  if (state.MouseButtons > 0) state.MouseButtons = static_cast<int16_t>(MouseWaitRelease(state));
  FollowTerminalPointer(open);
  for (int notches = MouseWheel(); notches != 0; notches += notches < 0 ? 1 : -1)
    MoveBar(open, notches < 0 ? ScanUp : ScanDown);
  switch (state.MouseButtons) {
    case 0:
      SteerBar(open);
      break;
    case 1:
      HandleChar(open, KeyEnter);
      break;
    case 2:
    case 3:
    case 4:
      HandleChar(open, KeyEsc);
      break;
    default:  // the middle button together with another does nothing
      break;
  }
}

}  // namespace

void SetMenuColors(bool mono) {
  const MenuColorColumn& column = mono ? MonoScreenColumn : ColourScreenColumn;
  MenuColorSet = column.Set;
  MenuHotKeyColor = column.HotKey;
}

void InitMenuUnit() { SetMenuColors(MonoMode); }

int16_t MenuSelect(const MenuRecord& menu, int column, int row) {
  OpenMenu open;
  open.Menu = CopyWithinCapacities(menu);

  uint16_t keptX = 0, keptY = 0;
  if (MouseAvailable) {
    // What the mouse did before the menu opened only says where the pointer
    // is: the bar opens on CurrentItem and stays there until the pointer
    // moves over the menu.
    MouseCatchUp();
    MouseGetPosition(keptX, keptY);
    MouseSetPosition(keptX, static_cast<uint16_t>((open.Menu.CurrentItem - 1) * 8));
  }
  DrawMenu(open, column, row);
  if (MouseAvailable) {
    MouseHide();
    open.MouseBarRow = open.Menu.CurrentItem;
    open.PointerItem = open.Menu.CurrentItem;
    open.ReportsSeen = MouseTerminalPointer().Reports;
  }

  // Both halves of a pass run, so a click read in the pass where a key
  // decided has the last word.
  while (!open.Done) {
    HandleKeyboard(open);
    if (MouseAvailable) HandleMouse(open);
  }

  RestoreWindowArea(open.Win);
  if (MouseAvailable) {
    MouseShow();
    MouseSetPosition(keptX, keptY);
  }
  return open.Result;
}
