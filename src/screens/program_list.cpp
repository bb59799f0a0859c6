#include "screens/program_list.h"

#include <cstring>
#include <string>

#include "menu/bar_menu.h"
#include "settings/config_record.h"
#include "windows/line_input.h"
#include "windows/yes_no.h"

namespace {

using SlotFlags = uint8_t (ConfigRecord::*)[ProgramSlots];

// The marks behind a slot's path, in the order shown (not the record's).
// Only the first brings a blank of its own.
struct SlotMark {
  SlotFlags Flags;
  const char* Text;
};
const SlotMark Marks[] = {
    {.Flags = &ConfigRecord::CommandLineFlags, .Text = " +CL"},
    {.Flags = &ConfigRecord::ChangeDirFlags, .Text = "+CD"},
    {.Flags = &ConfigRecord::SwapFlags, .Text = "+S"},
};

// The questions after a new path, each answer stored at once: yes 1, no or
// a cancel 0.
struct SlotQuestion {
  SlotFlags Flags;
  const char* Note;
  const char* Question;
};
const SlotQuestion Questions[] = {
    {
        .Flags = &ConfigRecord::ChangeDirFlags,
        .Note = "The full path must be included to change directories.",
        .Question = "Do you want QEL to change directories before executing ?",
    },
    {
        .Flags = &ConfigRecord::CommandLineFlags,
        .Note = "",
        .Question = "Do you want to drop to a command line before execution ?",
    },
    {
        .Flags = &ConfigRecord::SwapFlags,
        .Note = "",
        .Question = "Do you want to swap QEL to disk during execution ?",
    },
};

constexpr int16_t NewPathMaxLen = 45;  // typed paths; the slot holds 47
const char* const HotKeys = "1234567890";
const char* const PathTitle = "Enter Full Path if you want QEL to Change Directories";

// Slots 1 to 9 are labelled by their digit, slot 10 by 0, like the hot keys.
char SlotLabel(int slot) { return HotKeys[slot - 1]; }

std::string SlotItemText(int slot) {
  const int index = slot - 1;
  std::string text = std::string(1, SlotLabel(slot)) + " " +
                     FieldText(Config.ProgramPaths[index], ProgramPathCapacity) + " ";
  for (const SlotMark& mark : Marks)
    if (FlagOn((Config.*mark.Flags)[index])) text += mark.Text;
  return text;
}

}  // namespace

void ProgramListMenu() {
  MenuRecord menu;
  menu.MenuTitle = "Program List";
  menu.CurrentItem = 1;
  menu.ItemCount = ProgramSlots;
  menu.HotKeys = HotKeys;

  int16_t choice = -1;
  while (choice != 0) {
    for (int slot = 1; slot <= ProgramSlots; ++slot) menu.Items[slot] = SlotItemText(slot);
    choice = MenuSelect(menu, 5, 6);
    if (choice < 1 || choice > ProgramSlots) continue;  // 0: the user left the list
    EditProgramSlot(choice);
    menu.CurrentItem = choice;
  }
}

void EditProgramSlot(int16_t slot) {
  if (slot < 1 || slot > ProgramSlots) return;
  const int index = slot - 1;
  uint8_t* path = Config.ProgramPaths[index];
  // The field's bytes as they were, so an empty answer puts back exactly
  // what the settings held.
  uint8_t kept[1 + ProgramPathCapacity];
  std::memcpy(kept, path, sizeof kept);

  const std::string prompt = std::string("Program ") + SlotLabel(slot) + " ";
  SetFieldText(path, ProgramPathCapacity,
               GetString(PathTitle, prompt, FieldText(path, ProgramPathCapacity), NewPathMaxLen));
  if (path[0] == 0) {
    std::memcpy(path, kept, sizeof kept);
    return;
  }
  for (const SlotQuestion& q : Questions)
    (Config.*q.Flags)[index] = YesNo(0, q.Note, q.Question) ? 1 : 0;
}
