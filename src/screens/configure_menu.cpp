#include "screens/configure_menu.h"

#include <string>

#include "menu/bar_menu.h"
#include "screens/colors_menu.h"
#include "screens/program_list.h"
#include "settings/config_record.h"
#include "windows/line_input.h"
#include "windows/yes_no.h"

namespace {

enum class ItemAction {
  AskNameAndSwap,   // program name, then whether the shell swaps for it
  Flip,             // 0 becomes 1, anything else 0
  OpenColors,       // "Set Colors"
  OpenProgramList,  // "Program List"
};

using NameField = uint8_t (ConfigRecord::*)[1 + ProgramNameCapacity];

// One row of the menu: what it shows and what choosing it does. The text is
// Text, followed by OnWord or OffWord by the flag's state when there is one.
struct ConfigItem {
  char HotKey;
  const char* Text;
  uint8_t ConfigRecord::*Flag;
  const char* OnWord;
  const char* OffWord;
  ItemAction Action;
  NameField Name;        // AskNameAndSwap only
  const char* Prompt;    // AskNameAndSwap only
  const char* Question;  // AskNameAndSwap only
};

// Item 4 is the archiver's swap flag and item 5 the execute one, although the
// record keeps them the other way round. Item 11 shows its flag inverted.
const ConfigItem Items[] = {
    {'L', "List Program Name         Swap - ", &ConfigRecord::SwapOnList, "YES", "NO",
     ItemAction::AskNameAndSwap, &ConfigRecord::ListProgram, "List Program Name ",
     "Swap QEL to disk during file listing ?"},
    {'E', "Edit Program Name         Swap - ", &ConfigRecord::SwapOnEdit, "YES", "NO",
     ItemAction::AskNameAndSwap, &ConfigRecord::EditProgram, "Edit Program Name ",
     "Swap QEL to disk during editing ?"},
    {'W', "Word Processing           Swap - ", &ConfigRecord::SwapOnWordProc, "YES", "NO",
     ItemAction::AskNameAndSwap, &ConfigRecord::WordProcessor, "Word Processor Name ",
     "Swap QEL to disk during Word Processing ?"},
    {'K', "PKPAK/PKZIP Execution     Swap - ", &ConfigRecord::SwapOnArchiver, "YES", "NO",
     ItemAction::Flip, nullptr, nullptr, nullptr},
    {'X', "X - Execute Program       Swap - ", &ConfigRecord::SwapOnExecute, "YES", "NO",
     ItemAction::Flip, nullptr, nullptr, nullptr},
    {'V', "V - View Archive          Swap - ", &ConfigRecord::SwapOnView, "YES", "NO",
     ItemAction::Flip, nullptr, nullptr, nullptr},
    {'S', "Set Colors", nullptr, "", "", ItemAction::OpenColors, nullptr, nullptr, nullptr},
    {'P', "Program List", nullptr, "", "", ItemAction::OpenProgramList, nullptr, nullptr, nullptr},
    {'A', "Archive Default : ", &ConfigRecord::ArchiverIsZip, "PKZIP", "PKPAK", ItemAction::Flip,
     nullptr, nullptr, nullptr},
    {'Z', "ZIP ", &ConfigRecord::ZipFast, "Fast Compression ON", "Max Compression ON",
     ItemAction::Flip, nullptr, nullptr, nullptr},
    {'C', "ConFirm Exit from QEL          - ", &ConfigRecord::ExitNoConfirm, "NO", "YES",
     ItemAction::Flip, nullptr, nullptr, nullptr},
    {'O', "Sound Is ", &ConfigRecord::SoundOn, "On", "Off", ItemAction::Flip, nullptr, nullptr,
     nullptr},
    {'D', "Duplicate File Check Is ", &ConfigRecord::DuplicateCheck, "ON", "OFF", ItemAction::Flip,
     nullptr, nullptr, nullptr},
};
constexpr int ItemCount = sizeof Items / sizeof Items[0];

std::string ItemText(const ConfigItem& item) {
  std::string text = item.Text;
  if (item.Flag != nullptr) text += FlagOn(Config.*item.Flag) ? item.OnWord : item.OffWord;
  return text;
}

// An empty answer (Esc, or an emptied field) leaves name and flag alone; any
// other answer, the unchanged name included, is followed by the question.
void AskNameAndSwap(const ConfigItem& item) {
  uint8_t* name = Config.*item.Name;
  std::string answer =
      GetString("", item.Prompt, FieldText(name, ProgramNameCapacity), ProgramNameCapacity);
  if (answer.empty()) return;
  SetFieldText(name, ProgramNameCapacity, answer);
  Config.*item.Flag = YesNo(0, "", item.Question) ? 1 : 0;
}

void RunItem(const ConfigItem& item) {
  switch (item.Action) {
    case ItemAction::AskNameAndSwap:
      AskNameAndSwap(item);
      break;
    case ItemAction::Flip:
      Config.*item.Flag = Config.*item.Flag == 0 ? 1 : 0;
      break;
    case ItemAction::OpenColors:
      SetColorsMenu();
      break;
    case ItemAction::OpenProgramList:
      ProgramListMenu();
      break;
  }
}

}  // namespace

void ConfigureMenu() {
  MenuRecord menu;
  menu.MenuTitle = "Configure QEL";
  for (const ConfigItem& item : Items) menu.HotKeys += item.HotKey;
  menu.CurrentItem = 1;
  menu.ItemCount = ItemCount;

  int16_t choice = -1;
  while (choice != 0) {
    for (int i = 1; i <= ItemCount; ++i) menu.Items[i] = ItemText(Items[i - 1]);
    choice = MenuSelect(menu, 19, 4);
    if (choice < 1 || choice > ItemCount) continue;  // 0: the user left the menu
    RunItem(Items[choice - 1]);
    menu.CurrentItem = choice;  // the bar comes back on the item last used
  }
}
