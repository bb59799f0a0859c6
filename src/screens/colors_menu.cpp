#include "screens/colors_menu.h"

#include <iterator>

#include "menu/bar_menu.h"
#include "screens/color_editors.h"
#include "settings/config_record.h"

namespace {

// An item opens either the window colour editor on one group of the record,
// under the window kind's name, or an editor of its own; an item with
// neither leaves the menu. The items' order is not the record's order.
struct ColorMenuItem {
  const char* Text;
  char HotKey;
  WindowColors ConfigRecord::*Group = nullptr;
  const char* Name = nullptr;
  void (*Editor)() = nullptr;
};

constexpr ColorMenuItem Items[] = {
    {.Text = "Directory Window",
     .HotKey = 'D',
     .Group = &ConfigRecord::DirectoryColors,
     .Name = "Directory"},
    {.Text = "Other Drive Window",
     .HotKey = 'O',
     .Group = &ConfigRecord::OtherDriveColors,
     .Name = "Other Drive"},
    {.Text = "Files Window", .HotKey = 'F', .Group = &ConfigRecord::FilesColors, .Name = "Files"},
    {.Text = "Statistics Window", .HotKey = 'S', .Editor = EditStatisticsColors},
    {.Text = "Path Entry Window",
     .HotKey = 'P',
     .Group = &ConfigRecord::PathEntryColors,
     .Name = "Path Entry"},
    {.Text = "Message Window",
     .HotKey = 'M',
     .Group = &ConfigRecord::MessageColors,
     .Name = "Message"},
    {.Text = "YesNo Window", .HotKey = 'Y', .Group = &ConfigRecord::YesNoColors, .Name = "YesNo"},
    {.Text = "Name Entry Windows",
     .HotKey = 'N',
     .Group = &ConfigRecord::NameEntryColors,
     .Name = "Name Entry"},
    {.Text = "Help Window", .HotKey = 'H', .Editor = EditHelpColors},
    {.Text = "All Menus", .HotKey = 'A', .Editor = EditMenuColors},
    {.Text = "Exit Set Colors", .HotKey = 'E'},
};
constexpr int ItemCount = static_cast<int>(std::size(Items));

constexpr int MenuColumn = 30, MenuRow = 7;

// Runs the item's editor; false when the item leaves the menu.
bool OpenEditor(const ColorMenuItem& item) {
  if (item.Editor != nullptr) {
    item.Editor();
    return true;
  }
  if (item.Group != nullptr) {
    EditWindowColors(item.Name, Config.*item.Group);
    return true;
  }
  return false;
}

}  // namespace

void SetColorsMenu() {
  MenuRecord menu;
  menu.MenuTitle = "Set Colors";
  for (int i = 0; i < ItemCount; ++i) {
    menu.HotKeys += Items[i].HotKey;
    menu.Items[i + 1] = Items[i].Text;
  }
  menu.CurrentItem = 1;
  menu.ItemCount = ItemCount;

  for (;;) {
    const int16_t choice = MenuSelect(menu, MenuColumn, MenuRow);
    if (choice < 1 || choice > ItemCount || !OpenEditor(Items[choice - 1])) return;
    menu.CurrentItem = choice;
  }
}
