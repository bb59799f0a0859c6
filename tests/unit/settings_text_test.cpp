/*
 * Checks the text form of the binary settings record: the key table that maps each named setting
 * to an offset, kind and capacity inside ConfigRecord, the printing of a record as "key = value"
 * lines, the checking of single KEY=VALUE assignments and of whole settings texts, and the
 * applying of checked changes back onto the record's bytes. Printing runs record to SettingsText
 * or SettingValue; reading runs text to CheckAssignment or CheckSettingsText, then
 * MarkRepeatedKeys, then ApplySettingChanges. The tests write raw bytes at fixed offsets, so they
 * depend on the record's exact byte layout.
 */
#include "settings/settings_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "settings/config_record.h"

namespace {

// Gives the record as raw bytes so tests can write a field at its key's Offset and compare whole
// records with memcmp.
uint8_t* Bytes(ConfigRecord& record) { return reinterpret_cast<uint8_t*>(&record); }

// Each test starts from the record SetDefaultConfig fills in, so that expectations such as
// list-program printing as "list.com" hold.
ConfigRecord Defaults() {
  ConfigRecord record;
  SetDefaultConfig(record);
  return record;
}

// Returns a key's whole printed line without its newline, or an empty string when the key is
// absent. The search needs a newline before the key, which SettingsText provides by printing its
// comment line first. With no newline after the line, end is npos, the length wraps, and substr
// takes the rest of the text.
std::string Line(const std::string& text, const std::string& key) {
  size_t at = text.find("\n" + key + " = ");
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at + 1);
  return text.substr(at + 1, end - at - 1);
}

}  // namespace

// Each byte of the record belongs to one setting at most; only the reserved
// bytes and the bytes behind the texts belong to none.
TEST(SettingsTextTest, KeysCoverEveryMeaningfulByteOnce) {
  // One owner counter per record byte, raised once for every key whose field covers that byte.
  std::vector<int> owners(ConfigRecordSize, 0);
  for (const SettingKey& key : SettingKeys()) {
    // A text field is a length byte plus Capacity character bytes. For example, list-program at
    // offset 0 with capacity 12 covers bytes 0-12, so edit-program starts at 13 and word-processor
    // at 26.
    size_t size = key.Kind == SettingKind::Text ? 1 + static_cast<size_t>(key.Capacity) : 1;
    for (size_t i = key.Offset; i < key.Offset + size; ++i) ++owners[i];
  }
  for (size_t i = 0; i < ConfigRecordSize; ++i) {
    // Only bytes 631 to 636 may be unowned; every other byte needs exactly one owner, so both a
    // gap and an overlap between keys fail.
    bool reserved = i >= 631 && i < 637;
    EXPECT_EQ(owners[i], reserved ? 0 : 1) << "byte " << i;
  }
}

TEST(SettingsTextTest, KeysSitOnTheirFields) {
  struct Case {
    const char* Key;
    size_t Offset;
    SettingKind Kind;
    int Capacity;
  };
  // Spot-checks the table at its edges. Each slot path takes 48 bytes, so slot.10.path sits at 110
  // + 9 × 48 = 542, and the per-slot flag runs follow from 590.
  const Case cases[] = {
      {"list-program", 0, SettingKind::Text, 12},
      {"word-processor", 26, SettingKind::Text, 12},
      {"color.files.text-fg", 39, SettingKind::Color, 0},
      {"color.directory.hilite-bg", 62, SettingKind::Color, 0},
      {"color.statistics.hilite-fg", 65, SettingKind::Color, 0},
      {"color.other-drive.text-fg", 67, SettingKind::Color, 0},
      {"color.yesno.hilite-bg", 98, SettingKind::Color, 0},
      {"color.menus.hotkey-fg", 105, SettingKind::Color, 0},
      {"color.menus.cursor-bg", 107, SettingKind::Color, 0},
      {"color.help.text-bg", 109, SettingKind::Color, 0},
      {"slot.1.path", 110, SettingKind::Text, 47},
      {"slot.10.path", 542, SettingKind::Text, 47},
      {"slot.10.change-dir", 599, SettingKind::Flag, 0},
      {"slot.1.command-line", 600, SettingKind::Flag, 0},
      {"slot.4.swap", 613, SettingKind::Flag, 0},
      {"swap.execute", 623, SettingKind::Flag, 0},
      {"swap.archiver", 624, SettingKind::Flag, 0},
      {"confirm-exit", 626, SettingKind::Flag, 0},
      {"swap.view", 627, SettingKind::Flag, 0},
      {"duplicate-check", 630, SettingKind::Flag, 0},
      {"swap-file", 637, SettingKind::Text, 63},
  };
  for (const Case& c : cases) {
    const SettingKey* key = FindSettingKey(c.Key);
    // ASSERT stops this test on a missing key, so the lines below never dereference null.
    ASSERT_NE(key, nullptr) << c.Key;
    EXPECT_EQ(key->Offset, c.Offset) << c.Key;
    EXPECT_EQ(key->Kind, c.Kind) << c.Key;
    EXPECT_EQ(key->Capacity, c.Capacity) << c.Key;
  }
  // Slots are numbered from 1, and lookup is exact, so a key in other letter case is not a
  // setting.
  EXPECT_EQ(FindSettingKey("slot.0.path"), nullptr);
  EXPECT_EQ(FindSettingKey("List-Program"), nullptr);
}

TEST(SettingsTextTest, PrintShowsEveryKeyInFileOrderAfterTheComment) {
  ConfigRecord record = Defaults();
  std::string text = SettingsText(record, "from here");
  // The comment is printed after "# " as the first line; here that is 12 bytes, including the
  // newline.
  EXPECT_EQ(text.substr(0, 12), "# from here\n");
  // Every key must appear, each after the one before it, so the lines come in SettingKeys() order.
  size_t last = 0;
  for (const SettingKey& key : SettingKeys()) {
    size_t at = text.find("\n" + key.Key + " = ");
    ASSERT_NE(at, std::string::npos) << key.Key;
    EXPECT_GT(at, last) << key.Key << " out of file order";
    last = at;
  }
  // Default values in each printed form: quoted text, decimal colors, yes/no flags and the word
  // pairs of archiver and zip-compression.
  const char* const expected[] = {
      "list-program = \"list.com\"",
      "color.menus.cursor-bg = 5",
      "slot.7.path = \"NONE\"",
      "slot.3.command-line = no",
      "archiver = pkpak",
      "confirm-exit = yes",
      "zip-compression = max",
      "sound = yes",
      "swap-file = \"swap.qel\"",
  };
  // Each line must stand whole between newlines, so the printed text also ends each setting line
  // with a newline.
  for (const char* line : expected)
    EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

// Flags are read as zero versus nonzero: any nonzero byte shows the second word of the pair, while
// confirm-exit is inverted, so 0 shows yes and 2 shows no.
TEST(SettingsTextTest, FlagsShowTheirWordsForAnyByte) {
  struct Case {
    const char* Key;
    uint8_t Byte;
    const char* Shown;
  };
  const Case cases[] = {
      {"sound", 0, "no"},
      {"sound", 7, "yes"},
      {"archiver", 0, "pkpak"},
      {"archiver", 255, "pkzip"},
      {"zip-compression", 1, "fast"},
      {"confirm-exit", 0, "yes"},
      {"confirm-exit", 2, "no"},
      {"slot.2.swap", 9, "yes"},
  };
  for (const Case& c : cases) {
    ConfigRecord record = Defaults();
    const SettingKey& key = *FindSettingKey(c.Key);
    // Writes the raw byte straight into the field, so SettingValue is tested on bytes the writer
    // itself would never store.
    Bytes(record)[key.Offset] = c.Byte;
    EXPECT_EQ(SettingValue(record, key), c.Shown) << c.Key << " " << int(c.Byte);
  }
}

TEST(SettingsTextTest, ValuesAreCheckedAgainstTheirField) {
  struct Case {
    const char* Key;
    std::string Value;
    const char* Error;  // a part of the reason; empty when the value fits
  };
  // Colors take plain decimal 0-255 only, with no sign, blank, hex prefix or empty value. Flag
  // words match in any case, and on/off count as yes/no. Text length is counted in characters
  // against Capacity, and text must be valid UTF-8 without control characters or characters
  // outside code page 437.
  const Case cases[] = {
      {"color.files.text-fg", "0", ""},
      {"color.files.text-fg", "255", ""},
      {"color.files.text-fg", "256", "0 to 255"},
      {"color.files.text-fg", "-1", "0 to 255"},
      {"color.files.text-fg", "", "0 to 255"},
      {"color.files.text-fg", " 5", "0 to 255"},
      {"color.files.text-fg", "0x5", "0 to 255"},
      {"sound", "YES", ""},
      {"sound", "off", ""},
      {"sound", "1", "yes or no"},
      {"confirm-exit", "on", ""},
      {"archiver", "PKZIP", ""},
      {"archiver", "yes", "pkpak or pkzip"},
      {"zip-compression", "fast", ""},
      {"zip-compression", "on", "max or fast"},
      {"list-program", "", ""},
      {"list-program", "twelve.chars", ""},
      {"list-program", "thirteen.char", "13 characters long; the field holds 12"},
      {"list-program",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
       "\xC3\xA9\xC3\xA9\xC3\xA9",
       ""},  // twelve é: counted in characters, not bytes
      {"slot.1.path", std::string(47, 'p'), ""},
      {"slot.1.path", std::string(48, 'p'), "48 characters long; the field holds 47"},
      {"swap-file", std::string(64, 's'), "the field holds 63"},
      {"edit-program", "a\tb", "control character U+0009"},
      {"edit-program", "a\x1b", "control character U+001B"},
      {"edit-program", "a\x7f", "control character U+007F"},
      {"edit-program", "\xC2\x85", "control character U+0085"},
      {"edit-program", "\xE2\x82\xAC", "(U+20AC), which is not in code page 437"},
      {"edit-program", "\xE6\x97\xA5", "(U+65E5)"},
      {"edit-program", "\xC3", "not UTF-8"},
      {"edit-program", "\xC0\xAF", "not UTF-8"},      // overlong "/"
      {"edit-program", "\xED\xA0\x80", "not UTF-8"},  // a surrogate
      {"edit-program", "\xFF", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SettingValueCheck check = CheckSettingValue(*FindSettingKey(c.Key), c.Value);
    // An empty Error in a case expects no error at all. Otherwise only a fragment of the reason is
    // matched, so the full wording can name the value.
    if (*c.Error == '\0')
      EXPECT_EQ(check.Error, "") << c.Key << "=" << c.Value;
    else
      EXPECT_NE(check.Error.find(c.Error), std::string::npos)
          << c.Key << "=" << c.Value << ": " << check.Error;
  }
}

// Every code of the PC character set, 0 and the glyphs of 1-31 and 127
// included, is printed so that it reads back as itself.
TEST(SettingsTextTest, EveryCodeOfANameReadsBackFromItsPrintedForm) {
  const SettingKey& path = *FindSettingKey("slot.1.path");
  // All 256 codes are tried in runs of 47, the field's capacity. The runs start at 0, 47, 94, 141,
  // 188 and 235, and the last one holds only the 21 codes 235-255.
  for (int first = 0; first < 256; first += 47) {
    std::string codes;
    for (int c = first; c < first + 47 && c < 256; ++c) codes += static_cast<char>(c);
    ConfigRecord record = Defaults();
    SetFieldText(Bytes(record) + path.Offset, 47, codes);
    // Printing turns each code into UTF-8 text and checking turns that text back into field bytes,
    // so Bytes must equal the codes stored.
    SettingValueCheck back = CheckSettingValue(path, SettingValue(record, path));
    EXPECT_EQ(back.Error, "") << "codes from " << first;
    EXPECT_EQ(back.Bytes, codes) << "codes from " << first;
  }
  ConfigRecord record = Defaults();
  // The explicit length keeps the leading NUL in the string, where the plain literal alone would
  // end.
  SetFieldText(Bytes(record) + path.Offset, 47, std::string("\0\x01\x1b\x7f\x82\xff", 6));
  // Pins the exact printed text for these six codes, one UTF-8 character per code.
  EXPECT_EQ(SettingValue(record, path),
            "\xE2\x90\x80\xE2\x98\xBA\xE2\x86\x90\xE2\x8C\x82\xC3\xA9\xC2\xA0");
}

TEST(SettingsTextTest, AnAssignmentSplitsAtItsFirstEqualsSign) {
  // The key ends at the first '=', and everything after it, further '=' signs included, is the
  // value.
  SettingChange change = CheckAssignment("slot.2.path=C:\\A=B\\X.EXE");
  EXPECT_EQ(change.Error, "");
  EXPECT_EQ(change.Value.Bytes, "C:\\A=B\\X.EXE");
  // Taken as it is: quotes and blanks are part of a value given this way.
  EXPECT_EQ(CheckAssignment("list-program= \"a\" ").Value.Bytes, " \"a\" ");
  // Without any '=', the whole argument is rejected.
  EXPECT_EQ(CheckAssignment("sound").Error, "is no KEY=VALUE pair");
  SettingChange unknown = CheckAssignment("colour.files.text-fg=1");
  // An unknown key still reports its name, so the error can point at what was typed.
  EXPECT_EQ(unknown.Name, "colour.files.text-fg");
  EXPECT_EQ(unknown.Error, "is no setting");
}

TEST(SettingsTextTest, ASettingsTextReadsAsPrintWritesIt) {
  // Exercises the file reader. A leading UTF-8 byte order mark, CRLF line ends, blank lines and
  // comment lines (indented ones too) are skipped. Blanks around the key, the '=' and the value
  // are dropped, a quoted value keeps its inner blanks, and a last line without a line end is
  // still read.
  std::string text =
      "\xEF\xBB\xBF# a comment\r\n"
      "\n"
      "  list-program =   \"  two  \"  \r\n"
      "edit-program=\"a\"b\"\n"
      "\t# indented comment\n"
      "word-processor = plain words\n"
      "color.help.text-fg=\t3\n"
      "sound = off";  // no line end at the end
  std::vector<SettingChange> changes = CheckSettingsText(text);
  ASSERT_EQ(changes.size(), 5u);
  const char* const keys[] = {"list-program", "edit-program", "word-processor",
                              "color.help.text-fg", "sound"};
  const int lines[] = {3, 4, 6, 7, 8};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(changes[i].Name, keys[i]);
    EXPECT_EQ(changes[i].Line, lines[i]);
    EXPECT_EQ(changes[i].Error, "") << keys[i];
  }
  EXPECT_EQ(changes[0].Value.Bytes, "  two  ");
  // Only the outer quotes are removed, so the quote inside stays part of the value.
  EXPECT_EQ(changes[1].Value.Bytes, "a\"b");
  EXPECT_EQ(changes[2].Value.Bytes, "plain words");
  // Color and flag values arrive parsed in Value.Byte: 3 as given, and off as 0.
  EXPECT_EQ(changes[3].Value.Byte, 3);
  EXPECT_EQ(changes[4].Value.Byte, 0);
}

TEST(SettingsTextTest, ABadLineOfASettingsTextIsNamedWithItsNumber) {
  struct Case {
    std::string Line;
    const char* Name;
    const char* Error;
  };
  // Name is the text before '=', or the whole line when there is none. A value that opens a quote
  // without closing it is an error, even when nothing follows the quote.
  const Case cases[] = {
      {"sound yes", "sound yes", "is no \"key = value\" line"},
      {"list-program = \"open", "list-program", "closing quote is missing"},
      {"list-program = \"", "list-program", "closing quote is missing"},
      {"nothing = 1", "nothing", "is no setting"},
      {"sound = maybe", "sound", "yes or no"},
  };
  for (const Case& c : cases) {
    std::vector<SettingChange> changes = CheckSettingsText("# first\n" + c.Line + "\n");
    ASSERT_EQ(changes.size(), 1u) << c.Line;
    EXPECT_EQ(changes[0].Line, 2) << c.Line;
    EXPECT_EQ(changes[0].Name, c.Name) << c.Line;
    EXPECT_NE(changes[0].Error.find(c.Error), std::string::npos) << changes[0].Error;
  }
}

TEST(SettingsTextTest, AKeyGivenTwiceIsAnError) {
  std::vector<SettingChange> changes = {CheckAssignment("sound=yes"), CheckAssignment("sound=no"),
                                        CheckAssignment("archiver=pkzip")};
  // The first occurrence of a key stays valid and each later one is marked; other keys are
  // untouched.
  MarkRepeatedKeys(changes);
  EXPECT_EQ(changes[0].Error, "");
  EXPECT_EQ(changes[1].Error, "is given more than once");
  EXPECT_EQ(changes[2].Error, "");
}

// A value equal to what the field means leaves its bytes alone; a new value
// writes only the bytes that carry it.
TEST(SettingsTextTest, ApplyingChangesOnlyTheBytesOfNewValues) {
  ConfigRecord record = Defaults();
  uint8_t* bytes = Bytes(record);
  // These bytes differ from what the writer would store but mean the same: 7 for sound on, 9 for
  // confirm-exit no, a list-program length of 200 beyond its 12, and extra bytes behind the text
  // of edit-program and slot 1.
  bytes[629] = 7;  // sound, on
  bytes[626] = 9;  // confirm-exit, "no"
  bytes[0] = 200;  // list-program, length past capacity
  std::memcpy(bytes + 13,
              "\x03"
              "abcXYZ",
              7);  // edit-program "abc", then leftovers
  std::memcpy(bytes + 110,
              "\x04"
              "NONE"
              "tail",
              9);  // slot 1, leftovers behind the text
  // Whatever FieldText shows for the oversized length is fed back, so reassigning the shown value
  // must count as unchanged.
  const std::string listShown = FieldText(bytes, 12);
  ConfigRecord before = record;

  // Every value equals what its field already means; color.files.text-fg=11 has to match the
  // default byte at offset 39.
  std::vector<SettingChange> same = {
      CheckAssignment("sound=yes"), CheckAssignment("confirm-exit=no"),
      CheckAssignment("list-program=" + listShown), CheckAssignment("edit-program=abc"),
      CheckAssignment("color.files.text-fg=11")};
  // false means no byte was written, and the memcmp checks that.
  EXPECT_FALSE(ApplySettingChanges(record, same));
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

  std::vector<SettingChange> changed = {CheckAssignment("sound=no"),
                                        CheckAssignment("confirm-exit=yes"),
                                        CheckAssignment("slot.1.path=AB")};
  // Stores canonical bytes: 0 for sound, 0 for confirm-exit yes, and for slot 1 a length of 2 and
  // the new characters.
  EXPECT_TRUE(ApplySettingChanges(record, changed));
  EXPECT_EQ(bytes[629], 0);
  EXPECT_EQ(bytes[626], 0);
  // Only the length byte and "AB" change. "NE" left over from NONE and the trailing "tail" remain,
  // because bytes past the new length are not cleared.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 110), 9), std::string("\x02"
                                                                              "ABNEtail"));
  // Restoring just these three fields must give back the saved record, which shows no other byte
  // was touched.
  bytes[629] = 7;
  bytes[626] = 9;
  std::memcpy(bytes + 110,
              "\x04"
              "NONE"
              "tail",
              9);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "other bytes changed";

  // Changes with an error are not applied.
  std::vector<SettingChange> bad = {CheckAssignment("sound=maybe")};
  // A change carrying an error is skipped, so nothing is written and the call reports false.
  EXPECT_FALSE(ApplySettingChanges(record, bad));
  EXPECT_EQ(bytes[629], 7);
}

TEST(SettingsTextTest, AChangedFlagIsStoredAsZeroOrOne) {
  ConfigRecord record = Defaults();
  EXPECT_TRUE(ApplySettingChanges(record, {CheckAssignment("slot.5.change-dir=on")}));
  // A flag set through text is stored as 1 for its second word. Slot 5's change-dir is byte 594,
  // the fifth of the run that starts at 590.
  EXPECT_EQ(Bytes(record)[594], 1);
  EXPECT_TRUE(ApplySettingChanges(record, {CheckAssignment("archiver=pkzip")}));
  EXPECT_EQ(Bytes(record)[625], 1);
  EXPECT_TRUE(ApplySettingChanges(record, {CheckAssignment("confirm-exit=no")}));
  // confirm-exit is inverted, so "no" is stored as 1.
  EXPECT_EQ(Bytes(record)[626], 1);
}

TEST(SettingsTextTest, PrintedLinesReadBackUnchanged) {
  ConfigRecord record = Defaults();
  uint8_t* bytes = Bytes(record);
  // Fills all 71 color bytes 39-109 with varied values; i * 37 wraps modulo 256 in the cast.
  for (size_t i = 39; i < 110; ++i) bytes[i] = static_cast<uint8_t>(i * 37);
  // Text holding quotes and a backslash prints inside one pair of outer quotes with nothing
  // escaped, as the next check shows.
  SetFieldText(bytes + 26, 12, "\"q\" \\x");
  std::string text = SettingsText(record, "x");
  EXPECT_EQ(Line(text, "word-processor"), "word-processor = \"\"q\" \\x\"");
  ConfigRecord copy = Defaults();
  std::vector<SettingChange> changes = CheckSettingsText(text);
  for (const SettingChange& c : changes) EXPECT_EQ(c.Error, "") << c.Name;
  ApplySettingChanges(copy, changes);
  // Applying the read text to a fresh default record and printing again must give the same text,
  // byte for byte.
  EXPECT_EQ(SettingsText(copy, "x"), text);
}
