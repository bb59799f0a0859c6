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
  uint8_t ConfigRecord::*Flag = nullptr;
  const char* OnWord = "";
  const char* OffWord = "";
  ItemAction Action;
  NameField Name = nullptr;        // AskNameAndSwap only
  const char* Prompt = nullptr;    // AskNameAndSwap only
  const char* Question = nullptr;  // AskNameAndSwap only
};

// Item 4 is the archiver's swap flag and item 5 the execute one, although the
// record keeps them the other way round. Item 11 shows its flag inverted.
const ConfigItem Items[] = {
    {
        .HotKey = 'L',
        .Text = "List Program Name         Swap - ",
        .Flag = &ConfigRecord::SwapOnList,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::AskNameAndSwap,
        .Name = &ConfigRecord::ListProgram,
        .Prompt = "List Program Name ",
        .Question = "Swap QEL to disk during file listing ?",
    },
    {
        .HotKey = 'E',
        .Text = "Edit Program Name         Swap - ",
        .Flag = &ConfigRecord::SwapOnEdit,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::AskNameAndSwap,
        .Name = &ConfigRecord::EditProgram,
        .Prompt = "Edit Program Name ",
        .Question = "Swap QEL to disk during editing ?",
    },
    {
        .HotKey = 'W',
        .Text = "Word Processing           Swap - ",
        .Flag = &ConfigRecord::SwapOnWordProc,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::AskNameAndSwap,
        .Name = &ConfigRecord::WordProcessor,
        .Prompt = "Word Processor Name ",
        .Question = "Swap QEL to disk during Word Processing ?",
    },
    {
        .HotKey = 'K',
        .Text = "PKPAK/PKZIP Execution     Swap - ",
        .Flag = &ConfigRecord::SwapOnArchiver,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'X',
        .Text = "X - Execute Program       Swap - ",
        .Flag = &ConfigRecord::SwapOnExecute,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'V',
        .Text = "V - View Archive          Swap - ",
        .Flag = &ConfigRecord::SwapOnView,
        .OnWord = "YES",
        .OffWord = "NO",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'S',
        .Text = "Set Colors",
        .Action = ItemAction::OpenColors,
    },
    {
        .HotKey = 'P',
        .Text = "Program List",
        .Action = ItemAction::OpenProgramList,
    },
    {
        .HotKey = 'A',
        .Text = "Archive Default : ",
        .Flag = &ConfigRecord::ArchiverIsZip,
        .OnWord = "PKZIP",
        .OffWord = "PKPAK",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'Z',
        .Text = "ZIP ",
        .Flag = &ConfigRecord::ZipFast,
        .OnWord = "Fast Compression ON",
        .OffWord = "Max Compression ON",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'C',
        .Text = "ConFirm Exit from QEL          - ",
        .Flag = &ConfigRecord::ExitNoConfirm,
        .OnWord = "NO",
        .OffWord = "YES",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'O',
        .Text = "Sound Is ",
        .Flag = &ConfigRecord::SoundOn,
        .OnWord = "On",
        .OffWord = "Off",
        .Action = ItemAction::Flip,
    },
    {
        .HotKey = 'D',
        .Text = "Duplicate File Check Is ",
        .Flag = &ConfigRecord::DuplicateCheck,
        .OnWord = "ON",
        .OffWord = "OFF",
        .Action = ItemAction::Flip,
    },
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
