// The shell's settings: one 701-byte record, byte for byte the file QEL.cfg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/window_colors.h"

struct MenuColorBytes {
  uint8_t TextFg, TextBg, TitleFg, TitleBg, BorderFg, BorderBg;
  uint8_t HotKeyFg;            // hot-key letters and the moving bar's text
  uint8_t CursorFg, CursorBg;  // the moving bar
};
struct StatisticsColorBytes {
  uint8_t TextFg, TextBg, HiliteFg, HiliteBg;
};
struct HelpColorBytes {
  uint8_t TextFg, TextBg;
};

constexpr int ProgramSlots = 10;
constexpr int ProgramNameCapacity = 12;
constexpr int ProgramPathCapacity = 47;
constexpr int SwapFileNameCapacity = 63;

// Strings are a length byte and then the characters; flags are 0 or not 0.
struct ConfigRecord {
  uint8_t ListProgram[1 + ProgramNameCapacity];
  uint8_t EditProgram[1 + ProgramNameCapacity];
  uint8_t WordProcessor[1 + ProgramNameCapacity];
  WindowColors FilesColors;
  WindowColors PathEntryColors;
  WindowColors DirectoryColors;
  StatisticsColorBytes StatisticsColors;
  WindowColors OtherDriveColors;
  WindowColors NameEntryColors;
  WindowColors MessageColors;
  WindowColors YesNoColors;
  MenuColorBytes MenuColors;
  HelpColorBytes HelpColors;
  uint8_t ProgramPaths[ProgramSlots][1 + ProgramPathCapacity];
  uint8_t ChangeDirFlags[ProgramSlots];
  uint8_t CommandLineFlags[ProgramSlots];
  uint8_t SwapFlags[ProgramSlots];
  uint8_t SwapOnList;
  uint8_t SwapOnEdit;
  uint8_t SwapOnWordProc;
  uint8_t SwapOnExecute;
  uint8_t SwapOnArchiver;
  uint8_t ArchiverIsZip;
  uint8_t ExitNoConfirm;
  uint8_t SwapOnView;
  uint8_t ZipFast;
  uint8_t SoundOn;
  uint8_t DuplicateCheck;
  uint8_t Reserved[6];
  uint8_t SwapFileName[1 + SwapFileNameCapacity];
};

constexpr size_t ConfigRecordSize = 701;
static_assert(sizeof(ConfigRecord) == ConfigRecordSize);
static_assert(offsetof(ConfigRecord, EditProgram) == 13);
static_assert(offsetof(ConfigRecord, WordProcessor) == 26);
static_assert(offsetof(ConfigRecord, FilesColors) == 39);
static_assert(offsetof(ConfigRecord, PathEntryColors) == 47);
static_assert(offsetof(ConfigRecord, DirectoryColors) == 55);
static_assert(offsetof(ConfigRecord, StatisticsColors) == 63);
static_assert(offsetof(ConfigRecord, OtherDriveColors) == 67);
static_assert(offsetof(ConfigRecord, NameEntryColors) == 75);
static_assert(offsetof(ConfigRecord, MessageColors) == 83);
static_assert(offsetof(ConfigRecord, YesNoColors) == 91);
static_assert(offsetof(ConfigRecord, MenuColors) == 99);
static_assert(offsetof(ConfigRecord, HelpColors) == 108);
static_assert(offsetof(ConfigRecord, ProgramPaths) == 110);
static_assert(offsetof(ConfigRecord, ChangeDirFlags) == 590);
static_assert(offsetof(ConfigRecord, CommandLineFlags) == 600);
static_assert(offsetof(ConfigRecord, SwapFlags) == 610);
static_assert(offsetof(ConfigRecord, SwapOnList) == 620);
static_assert(offsetof(ConfigRecord, SwapOnEdit) == 621);
static_assert(offsetof(ConfigRecord, SwapOnWordProc) == 622);
static_assert(offsetof(ConfigRecord, SwapOnExecute) == 623);
static_assert(offsetof(ConfigRecord, SwapOnArchiver) == 624);
static_assert(offsetof(ConfigRecord, ArchiverIsZip) == 625);
static_assert(offsetof(ConfigRecord, ExitNoConfirm) == 626);
static_assert(offsetof(ConfigRecord, SwapOnView) == 627);
static_assert(offsetof(ConfigRecord, ZipFast) == 628);
static_assert(offsetof(ConfigRecord, SoundOn) == 629);
static_assert(offsetof(ConfigRecord, DuplicateCheck) == 630);
static_assert(offsetof(ConfigRecord, Reserved) == 631);
static_assert(offsetof(ConfigRecord, SwapFileName) == 637);

// The one instance, for the whole run.
extern ConfigRecord Config;
// Directory of the settings file, as start-up found it (capacity 255).
extern std::string ConfigDir;

// A string field's text: at most its capacity, whatever its length byte says.
std::string FieldText(const uint8_t* field, int capacity);
// Stores text into a string field, keeping the first `capacity` characters.
void SetFieldText(uint8_t* field, int capacity, const std::string& text);
// A flag's byte: 0 off, anything else on.
inline bool FlagOn(uint8_t flag) { return flag != 0; }

void SetDefaultConfig(ConfigRecord& record);
