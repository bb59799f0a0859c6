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
  WindowColors ConfigRecord::*Group;
  const char* Name;
  void (*Editor)();
};

constexpr ColorMenuItem Items[] = {
    {"Directory Window", 'D', &ConfigRecord::DirectoryColors, "Directory", nullptr},
    {"Other Drive Window", 'O', &ConfigRecord::OtherDriveColors, "Other Drive", nullptr},
    {"Files Window", 'F', &ConfigRecord::FilesColors, "Files", nullptr},
    {"Statistics Window", 'S', nullptr, nullptr, EditStatisticsColors},
    {"Path Entry Window", 'P', &ConfigRecord::PathEntryColors, "Path Entry", nullptr},
    {"Message Window", 'M', &ConfigRecord::MessageColors, "Message", nullptr},
    {"YesNo Window", 'Y', &ConfigRecord::YesNoColors, "YesNo", nullptr},
    {"Name Entry Windows", 'N', &ConfigRecord::NameEntryColors, "Name Entry", nullptr},
    {"Help Window", 'H', nullptr, nullptr, EditHelpColors},
    {"All Menus", 'A', nullptr, nullptr, EditMenuColors},
    {"Exit Set Colors", 'E', nullptr, nullptr, nullptr},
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
