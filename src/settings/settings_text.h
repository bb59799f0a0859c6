// The settings record as text: one "key = value" line per setting, for
// reading, comparing and changing the file from scripts. Pure functions over
// the record's bytes; one table of keys says where each value lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config_record.h"

enum class SettingKind {
  Text,   // a length-prefixed name or path, shown in quotes
  Flag,   // one byte, 0 or not 0, shown as one of two words
  Color,  // one byte, shown as its number
};

struct SettingKey {
  std::string Key;
  size_t Offset = 0;
  SettingKind Kind = SettingKind::Flag;
  int Capacity = 0;            // characters of a Text setting
  const char* OffWord = "no";  // a Flag whose byte is 0
  const char* OnWord = "yes";  // a Flag whose byte is not 0
};

// Every setting, in the order of the file.
const std::vector<SettingKey>& SettingKeys();
// The setting called key, or nullptr.
const SettingKey* FindSettingKey(std::string_view key);

// The value as --get shows it: a Text setting's characters in UTF-8 without
// quotes, a flag's word, a colour's number.
std::string SettingValue(const ConfigRecord& record, const SettingKey& key);

// Every setting, one "key = value" line each, in file order, after the
// comment line (which is given without its "# ").
std::string SettingsText(const ConfigRecord& record, const std::string& comment);

// A value checked against its field: Bytes holds a Text setting's code page
// 437 characters, Byte a colour's number or a flag's meaning (0 or 1).
// Error is empty when the value fits, otherwise the reason it does not.
struct SettingValueCheck {
  std::string Bytes;
  uint8_t Byte = 0;
  std::string Error;
};
SettingValueCheck CheckSettingValue(const SettingKey& key, std::string_view value);

// One requested change, checked; Error names what is wrong with it.
struct SettingChange {
  const SettingKey* Key = nullptr;
  std::string Name;  // the key as it was given
  SettingValueCheck Value;
  int Line = 0;  // of a settings text; 0 on the command line
  std::string Error;
};

// "KEY=VALUE" from the command line; the value is taken as it is.
SettingChange CheckAssignment(std::string_view assignment);

// The lines of a settings text, as --print writes them: blank lines and
// lines starting with # are skipped, a quoted value loses its quotes, and
// a line that is no "key = value" is an error of its own.
std::vector<SettingChange> CheckSettingsText(std::string_view text);

// Changes that name one key twice get an error each, after the first.
void MarkRepeatedKeys(std::vector<SettingChange>& changes);

// Stores the values of error-free changes into the record. A value equal to
// what the field already means leaves its bytes exactly as they were (a
// flag's 7 stays 7, the bytes behind a text stay). Returns whether any byte
// changed.
bool ApplySettingChanges(ConfigRecord& record, const std::vector<SettingChange>& changes);
