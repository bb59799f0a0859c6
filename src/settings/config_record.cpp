/*
 * Holds the one settings record and the settings directory, converts between text and the record's
 * length-byte strings, and fills a record with defaults, zeroing every byte first so that unset
 * fields and flags read 0.
 */
#include "settings/config_record.h"

#include <algorithm>
#include <cstring>

ConfigRecord Config;
std::string ConfigDir;

std::string FieldText(const uint8_t* field, int capacity) {
  // A length byte past capacity is clipped: length byte 200 in a 47-character path field yields 47
  // characters.
  int length = std::min<int>(field[0], capacity);
  return std::string(reinterpret_cast<const char*>(field + 1), static_cast<size_t>(length));
}

void SetFieldText(uint8_t* field, int capacity, const std::string& text) {
  // Longer text is cut to capacity; bytes past the new length keep their old contents.
  size_t length = std::min<size_t>(text.size(), static_cast<size_t>(capacity));
  field[0] = static_cast<uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}

void SetDefaultConfig(ConfigRecord& r) {
  std::memset(&r, 0, sizeof r);
  SetFieldText(r.ListProgram, ProgramNameCapacity, "list.com");
  SetFieldText(r.EditProgram, ProgramNameCapacity, "edlin.com");
  SetFieldText(r.WordProcessor, ProgramNameCapacity, "edlin.com");
  r.FilesColors = {11, 0, 14, 0, 9, 0, 15, 0};
  r.PathEntryColors = {14, 0, 12, 0, 11, 0, 15, 0};
  r.DirectoryColors = {11, 0, 14, 0, 9, 0, 14, 4};
  r.StatisticsColors = {15, 0, 14, 0};
  r.OtherDriveColors = {15, 0, 14, 0, 12, 0, 14, 4};
  r.NameEntryColors = {11, 0, 12, 0, 14, 0, 15, 0};
  r.MessageColors = {14, 0, 15, 0, 12, 0, 9, 0};
  r.YesNoColors = {15, 0, 15, 0, 14, 0, 12, 0};
  r.MenuColors = {7, 0, 15, 0, 12, 0, 14, 15, 5};
  r.HelpColors = {14, 0};
  for (auto& path : r.ProgramPaths) SetFieldText(path, ProgramPathCapacity, "NONE");
  r.SoundOn = 1;
  r.DuplicateCheck = 1;
  SetFieldText(r.SwapFileName, SwapFileNameCapacity, "swap.qel");
}
