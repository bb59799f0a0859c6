/*
 * Turns the settings record into "key = value" text and back. BuildKeys lays out one table, built
 * once behind SettingKeys, that gives each key the byte offset, kind and words of its field.
 * SettingValue and SettingsText read bytes through that table, while CheckSettingValue turns a
 * value into bytes or an error without touching the record. CheckSettingsText or CheckAssignment
 * parses text into SettingChange entries, and MarkRepeatedKeys should run on them before
 * ApplySettingChanges. ApplySettingChanges writes only error-free entries, in order, so an
 * unmarked repeated key ends with its last value.
 */
#include "settings/settings_text.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "shared/cp437.h"

namespace {

// Code 0 shares the blank glyph with 32; in text it needs a sign of its own
// so that every name reads back as the bytes it was printed from.
constexpr uint32_t NulSign = 0x2400;  // ␀
const char* const NulSignUtf8 = "\xE2\x90\x80";

// Role i of a group names the byte at the group's offset plus i, so each list must follow the byte
// order of its colour field; WindowRoles follows the member order of WindowColors.
const char* const WindowRoles[] = {"text-fg",   "text-bg",   "title-fg",  "title-bg",
                                   "border-fg", "border-bg", "hilite-fg", "hilite-bg"};
const char* const StatisticsRoles[] = {"text-fg", "text-bg", "hilite-fg", "hilite-bg"};
const char* const MenuRoles[] = {"text-fg",   "text-bg",   "title-fg",  "title-bg", "border-fg",
                                 "border-bg", "hotkey-fg", "cursor-fg", "cursor-bg"};
const char* const HelpRoles[] = {"text-fg", "text-bg"};

// One window's colour bytes: Roles[i] is the key suffix for the byte at Offset + i.
struct ColorGroup {
  const char* Window;
  size_t Offset;
  const char* const* Roles;
  size_t RoleCount;
};

// N is taken from the array itself, so RoleCount cannot drift from the list it describes.
template <size_t N>
ColorGroup Group(const char* window, size_t offset, const char* const (&roles)[N]) {
  return {window, offset, roles, N};
}

// A flag key with its word for a byte of 0 and its word for any other byte.
struct FlagSetting {
  const char* Key;
  size_t Offset;
  const char* OffWord;
  const char* OnWord;
};

// The order of the push_back calls is the order SettingsText prints, so moving a line here
// reorders the file; FindSettingKey returns the first match, so a repeated key would shadow the
// later one.
std::vector<SettingKey> BuildKeys() {
  std::vector<SettingKey> keys;
  // Text and Color entries keep SettingKey's default words, which only Flag entries read.
  auto text = [&keys](std::string key, size_t offset, int capacity) {
    keys.push_back({std::move(key), offset, SettingKind::Text, capacity});
  };
  auto flag = [&keys](std::string key, size_t offset, const char* off = "no",
                      const char* on = "yes") {
    keys.push_back({std::move(key), offset, SettingKind::Flag, 0, off, on});
  };

  text("list-program", offsetof(ConfigRecord, ListProgram), ProgramNameCapacity);
  text("edit-program", offsetof(ConfigRecord, EditProgram), ProgramNameCapacity);
  text("word-processor", offsetof(ConfigRecord, WordProcessor), ProgramNameCapacity);

  // Yields keys such as color.files.text-fg at FilesColors + 0 up to color.files.hilite-bg at + 7,
  // and nine menus keys from MenuRoles.
  const ColorGroup groups[] = {
      Group("files", offsetof(ConfigRecord, FilesColors), WindowRoles),
      Group("path-entry", offsetof(ConfigRecord, PathEntryColors), WindowRoles),
      Group("directory", offsetof(ConfigRecord, DirectoryColors), WindowRoles),
      Group("statistics", offsetof(ConfigRecord, StatisticsColors), StatisticsRoles),
      Group("other-drive", offsetof(ConfigRecord, OtherDriveColors), WindowRoles),
      Group("name-entry", offsetof(ConfigRecord, NameEntryColors), WindowRoles),
      Group("message", offsetof(ConfigRecord, MessageColors), WindowRoles),
      Group("yesno", offsetof(ConfigRecord, YesNoColors), WindowRoles),
      Group("menus", offsetof(ConfigRecord, MenuColors), MenuRoles),
      Group("help", offsetof(ConfigRecord, HelpColors), HelpRoles),
  };
  for (const ColorGroup& g : groups)
    for (size_t i = 0; i < g.RoleCount; ++i)
      keys.push_back(
          {std::string("color.") + g.Window + "." + g.Roles[i], g.Offset + i, SettingKind::Color});

  // slot(3, "path") gives "slot.3.path"; slots count from 1 but offsets from 0, hence k - 1 below.
  auto slot = [](int k, const char* what) { return "slot." + std::to_string(k) + "." + what; };
  // Each slot path takes a length byte plus its characters, so slot 2 starts pathSize bytes after
  // slot 1.
  const size_t pathSize = 1 + ProgramPathCapacity;
  for (int k = 1; k <= ProgramSlots; ++k)
    text(slot(k, "path"), offsetof(ConfigRecord, ProgramPaths) + pathSize * (k - 1),
         ProgramPathCapacity);
  // The slot flags sit one byte per slot, in three separate arrays.
  for (int k = 1; k <= ProgramSlots; ++k)
    flag(slot(k, "change-dir"), offsetof(ConfigRecord, ChangeDirFlags) + (k - 1));
  for (int k = 1; k <= ProgramSlots; ++k)
    flag(slot(k, "command-line"), offsetof(ConfigRecord, CommandLineFlags) + (k - 1));
  for (int k = 1; k <= ProgramSlots; ++k)
    flag(slot(k, "swap"), offsetof(ConfigRecord, SwapFlags) + (k - 1));

  // OffWord is shown for byte 0: archiver 0 reads pkpak, and zip-compression 0 reads max.
  const FlagSetting flags[] = {
      {"swap.list", offsetof(ConfigRecord, SwapOnList), "no", "yes"},
      {"swap.edit", offsetof(ConfigRecord, SwapOnEdit), "no", "yes"},
      {"swap.word-processor", offsetof(ConfigRecord, SwapOnWordProc), "no", "yes"},
      {"swap.execute", offsetof(ConfigRecord, SwapOnExecute), "no", "yes"},
      {"swap.archiver", offsetof(ConfigRecord, SwapOnArchiver), "no", "yes"},
      {"archiver", offsetof(ConfigRecord, ArchiverIsZip), "pkpak", "pkzip"},
      // The byte says "exit without asking"; the key says what the user sees.
      {"confirm-exit", offsetof(ConfigRecord, ExitNoConfirm), "yes", "no"},
      {"swap.view", offsetof(ConfigRecord, SwapOnView), "no", "yes"},
      {"zip-compression", offsetof(ConfigRecord, ZipFast), "max", "fast"},
      {"sound", offsetof(ConfigRecord, SoundOn), "no", "yes"},
      {"duplicate-check", offsetof(ConfigRecord, DuplicateCheck), "no", "yes"},
  };
  for (const FlagSetting& f : flags) flag(f.Key, f.Offset, f.OffWord, f.OnWord);

  text("swap-file", offsetof(ConfigRecord, SwapFileName), SwapFileNameCapacity);
  return keys;
}

// Every field is reached as the record's bytes plus a key's Offset.
const uint8_t* BytesOf(const ConfigRecord& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}
uint8_t* BytesOf(ConfigRecord& record) { return reinterpret_cast<uint8_t*>(&record); }

// Inverse of TextCodes: each byte becomes its code page 437 glyph in UTF-8, except 0, which
// becomes the ␀ sign instead of a blank.
std::string GlyphText(const std::string& codes) {
  std::string out;
  for (char c : codes) {
    auto code = static_cast<uint8_t>(c);
    if (code == 0)
      out += NulSignUtf8;
    else
      AppendCp437Glyph(out, code);
  }
  return out;
}

// Reads one UTF-8 character from text at i; -1 when the bytes there are not
// one (stray continuation, overlong form, surrogate, cut short).
int32_t NextCodePoint(std::string_view text, size_t& i) {
  auto lead = static_cast<uint8_t>(text[i]);
  // extra counts the continuation bytes after the lead; a lead from 0x80 to 0xBF, or 0xF8 and
  // above, lands on 4 and is refused.
  size_t extra = lead < 0x80             ? 0
                 : (lead & 0xE0) == 0xC0 ? 1
                 : (lead & 0xF0) == 0xE0 ? 2
                 : (lead & 0xF8) == 0xF0 ? 3
                                         : 4;
  if (extra == 0) return ++i, lead;
  // A sequence whose last byte would be at or past the end is cut short; on every refusal before
  // decoding only the lead is consumed, so the caller's loop still moves on.
  if (extra == 4 || i + extra >= text.size()) return ++i, -1;
  static const uint32_t LeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
  static const uint32_t Smallest[] = {0, 0x80, 0x800, 0x10000};
  uint32_t cp = lead & LeadMask[extra];
  for (size_t k = 1; k <= extra; ++k) {
    auto next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return ++i, -1;
    cp = (cp << 6) | (next & 0x3F);
  }
  i += extra + 1;
  // By now i has moved past the whole sequence. Example: C0 80 decodes to 0, below Smallest[1] =
  // 0x80, so this overlong form is refused; C3 A9 gives (0x03 << 6) | 0x29 = 0xE9 and passes.
  if (cp < Smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return static_cast<int32_t>(cp);
}

// At least four hex digits: 0x1F gives U+001F, and 0x1F600 gives U+1F600.
std::string CodePointName(uint32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// C0 controls, DEL and the C1 range are refused before any glyph lookup, so no line break can
// enter a field.
bool IsControl(uint32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

// UTF-8 text as code page 437 codes; Error says what keeps it from being one.
SettingValueCheck TextCodes(std::string_view value, int capacity) {
  SettingValueCheck check;
  for (size_t i = 0; i < value.size();) {
    // at marks the character's first byte so the error can quote it whole.
    size_t at = i;
    int32_t cp = NextCodePoint(value, i);
    if (cp < 0) {
      check.Error = "is not UTF-8 text";
      return check;
    }
    auto point = static_cast<uint32_t>(cp);
    if (IsControl(point)) {
      check.Error = "holds the control character " + CodePointName(point);
      return check;
    }
    // The ␀ sign stands for code 0, as GlyphText writes it.
    int code = point == NulSign ? 0 : Cp437FromGlyph(point);
    if (code < 0) {
      check.Error = "holds \"" + std::string(value.substr(at, i - at)) + "\" (" +
                    CodePointName(point) + "), which is not in code page 437";
      return check;
    }
    check.Bytes += static_cast<char>(code);
  }
  // Length counts code page bytes, not UTF-8 bytes: "é" is two bytes of input but one character.
  // Bytes stays filled even when this error is set.
  if (static_cast<int>(check.Bytes.size()) > capacity)
    check.Error = "is " + std::to_string(check.Bytes.size()) +
                  " characters long; the field holds " + std::to_string(capacity);
  return check;
}

// Case folds only ASCII A to Z; all other bytes must match exactly.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// Byte becomes 1 for OnWord and 0 for OffWord; words match without regard to ASCII case.
SettingValueCheck FlagValue(const SettingKey& key, std::string_view value) {
  SettingValueCheck check;
  std::string_view word = value;
  // on and off stand for yes and no wherever those are the words.
  bool yesNo = (SameWord(key.OffWord, "no") || SameWord(key.OffWord, "yes"));
  // yesNo also covers confirm-exit, whose OffWord is yes: there "on" becomes "yes", matches
  // OffWord and gives Byte 0, the byte for asking before exit.
  if (yesNo && SameWord(word, "on")) word = "yes";
  if (yesNo && SameWord(word, "off")) word = "no";
  if (SameWord(word, key.OnWord)) {
    check.Byte = 1;
  } else if (SameWord(word, key.OffWord)) {
    check.Byte = 0;
  } else {
    std::string words =
        yesNo ? "yes or no (or on or off)" : std::string(key.OffWord) + " or " + key.OnWord;
    check.Error = "must be " + words + ", not \"" + std::string(value) + "\"";
  }
  return check;
}

SettingValueCheck ColorValue(std::string_view value) {
  SettingValueCheck check;
  // At most three digits keeps stoi from overflowing; "007" reads as 7, "256" and "" fail, and a
  // sign or a space is not a digit.
  bool digits =
      !value.empty() && value.size() <= 3 &&
      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  int number = digits ? std::stoi(std::string(value)) : -1;
  if (number < 0 || number > 255)
    check.Error = "must be a colour number from 0 to 255, not \"" + std::string(value) + "\"";
  else
    check.Byte = static_cast<uint8_t>(number);
  return check;
}

// Only spaces and tabs are trimmed; an all-blank string gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// An unknown name leaves Key null and Value at its default; otherwise Error copies the value's
// error, so callers need test only change.Error.
SettingChange Check(std::string_view name, std::string_view value, int line) {
  SettingChange change;
  change.Name = std::string(name);
  change.Line = line;
  change.Key = FindSettingKey(name);
  if (change.Key == nullptr) {
    change.Error = "is no setting";
    return change;
  }
  change.Value = CheckSettingValue(*change.Key, value);
  change.Error = change.Value.Error;
  return change;
}

}  // namespace

// Built once on first use and never changed afterwards, so pointers from FindSettingKey stay valid
// for the program's life.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = BuildKeys();
  return keys;
}

// Linear, exact and case-sensitive match on the full key.
const SettingKey* FindSettingKey(std::string_view key) {
  for (const SettingKey& k : SettingKeys())
    if (k.Key == key) return &k;
  return nullptr;
}

std::string SettingValue(const ConfigRecord& record, const SettingKey& key) {
  // The field is read at the key's offset, so the key table and the record layout must agree.
  const uint8_t* field = BytesOf(record) + key.Offset;
  switch (key.Kind) {
    case SettingKind::Text:
      return GlyphText(FieldText(field, key.Capacity));
    case SettingKind::Flag:
      // FlagOn decides between the two words; the byte itself is not limited to 0 and 1.
      return FlagOn(*field) ? key.OnWord : key.OffWord;
    case SettingKind::Color:
      return std::to_string(*field);
  }
  return {};
}

// The comment comes first after "# "; the lines then follow SettingKeys order, the form
// CheckSettingsText reads back.
std::string SettingsText(const ConfigRecord& record, const std::string& comment) {
  std::string out = "# " + comment + "\n";
  for (const SettingKey& key : SettingKeys()) {
    std::string value = SettingValue(record, key);
    // Quotes keep a text value's leading and trailing spaces, which CheckSettingsText would
    // otherwise trim.
    if (key.Kind == SettingKind::Text) value = "\"" + value + "\"";
    out += key.Key + " = " + value + "\n";
  }
  return out;
}

SettingValueCheck CheckSettingValue(const SettingKey& key, std::string_view value) {
  switch (key.Kind) {
    case SettingKind::Text:
      return TextCodes(value, key.Capacity);
    case SettingKind::Flag:
      return FlagValue(key, value);
    case SettingKind::Color:
      return ColorValue(value);
  }
  return {};
}

// Splits at the first =, so the value may contain more; neither side is trimmed, so "sound = yes"
// names the key "sound " and fails. Line stays 0.
SettingChange CheckAssignment(std::string_view assignment) {
  size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    SettingChange change;
    change.Name = std::string(assignment);
    change.Error = "is no KEY=VALUE pair";
    return change;
  }
  return Check(assignment.substr(0, equals), assignment.substr(equals + 1), 0);
}

std::vector<SettingChange> CheckSettingsText(std::string_view text) {
  std::vector<SettingChange> changes;
  // A byte order mark from an editor is no part of the first key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Consumes the line and its newline; a last line without one is taken whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    // Lines ending in CR LF lose the CR before trimming.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    // Only a # at the start of a line marks a comment; one after a value belongs to the value.
    if (line.empty() || line.front() == '#') continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      SettingChange change;
      change.Name = std::string(line);
      change.Line = lineNumber;
      change.Error = "is no \"key = value\" line";
      changes.push_back(change);
      continue;
    }
    std::string_view value = Trim(line.substr(equals + 1));
    bool quoted = !value.empty() && value.front() == '"';
    // A lone " is one character whose first and last byte coincide, so size < 2 treats it as
    // unclosed.
    if (quoted && (value.size() < 2 || value.back() != '"')) {
      // The key is still checked, with an empty value, so an unknown key reports itself first. An
      // empty value passes for Text but not for a flag or colour, whose value error then stands in
      // place of the quote message.
      SettingChange change = Check(Trim(line.substr(0, equals)), "", lineNumber);
      if (change.Error.empty()) change.Error = "has a value whose closing quote is missing";
      changes.push_back(change);
      continue;
    }
    // Only the outer quotes go; inner ones stay, so a text holding " reads back as it was printed.
    if (quoted) value = value.substr(1, value.size() - 2);
    changes.push_back(Check(Trim(line.substr(0, equals)), value, lineNumber));
  }
  return changes;
}

// Unknown keys are skipped. The first occurrence counts as seen even when it has an error of its
// own, so a later correct line for that key is still marked; an existing error is never replaced.
void MarkRepeatedKeys(std::vector<SettingChange>& changes) {
  std::set<std::string> seen;
  for (SettingChange& change : changes) {
    if (change.Key == nullptr) continue;
    if (!seen.insert(change.Key->Key).second && change.Error.empty())
      change.Error = "is given more than once";
  }
}

// Applied in vector order; without MarkRepeatedKeys a repeated key ends with its last value.
bool ApplySettingChanges(ConfigRecord& record, const std::vector<SettingChange>& changes) {
  bool changed = false;
  for (const SettingChange& change : changes) {
    if (change.Key == nullptr || !change.Error.empty()) continue;
    const SettingKey& key = *change.Key;
    uint8_t* field = BytesOf(record) + key.Offset;
    switch (key.Kind) {
      case SettingKind::Text:
        // Equal text leaves the field untouched, including the bytes beyond its length.
        if (FieldText(field, key.Capacity) == change.Value.Bytes) continue;
        SetFieldText(field, key.Capacity, change.Value.Bytes);
        break;
      case SettingKind::Flag:
        // Compared by meaning: a stored 7 and a requested 1 are both on, so the 7 stays.
        if (FlagOn(*field) == FlagOn(change.Value.Byte)) continue;
        *field = change.Value.Byte;
        break;
      case SettingKind::Color:
        if (*field == change.Value.Byte) continue;
        *field = change.Value.Byte;
        break;
    }
    // Reached only when a field was written; every unchanged case continues past it.
    changed = true;
  }
  return changed;
}
