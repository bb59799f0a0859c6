/*
 * Drives the configuration menu through a scripted host and checks the result. Each WhenIdle
 * callback runs when the menu waits for a key. It reads the screen cells and then queues the next
 * key; Esc ends the menu. Keys queued before ConfigureMenu is called are read first. After the
 * menu returns, the tests check the raw bytes of the global Config against offsets taken with
 * offsetof. ExpectOnlyChanged confirms that a step touched no byte other than its own.
 * host.Starved being zero shows the script ran out no earlier and no later than the menu needed.
 */
#include "screens/configure_menu.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "menu_probe.h"
#include "qel_fixture.h"
#include "settings/config_record.h"

namespace {

// Text-mode attributes, background in the high nibble: grey on black, yellow on black, and yellow
// on magenta for the bar.
constexpr uint8_t PlainAttr = 0x07, HotKeyAttr = 0x0E, BarAttr = 0x5E;
// PC keyboard scan codes of the Up and Down arrows, sent with host.Scan rather than as characters.
constexpr uint8_t Up = 72, Down = 80;
constexpr int NoFlag = -1;

// The menu's inner rectangle starts at column 19, row 4: item i stands on
// row 4 + i, its leading blank in column 19 and its text from column 20.
int ItemRow(int item) { return 4 + item; }

// One menu row as drawn. OffText is shown when the flag byte is zero and OnText otherwise.
// HotKeyCol is 20 for most items, 21 for the 'K' of PKPAK, and 29 for the 'O' of "Sound Is Off"
// (column 20 plus nine characters).
struct MenuItem {
  int Item;
  char HotKey;
  int HotKeyCol;  // screen column of the highlighted letter
  int Flag;       // byte offset in the record, NoFlag for none
  const char* OffText;
  const char* OnText;
};

// Item 11 reads the other way round: a zero ExitNoConfirm byte shows "YES", because exit is then
// confirmed.
const MenuItem Items[] = {
    {1, 'L', 20, offsetof(ConfigRecord, SwapOnList), "List Program Name         Swap - NO",
     "List Program Name         Swap - YES"},
    {2, 'E', 20, offsetof(ConfigRecord, SwapOnEdit), "Edit Program Name         Swap - NO",
     "Edit Program Name         Swap - YES"},
    {3, 'W', 20, offsetof(ConfigRecord, SwapOnWordProc), "Word Processing           Swap - NO",
     "Word Processing           Swap - YES"},
    {4, 'K', 21, offsetof(ConfigRecord, SwapOnArchiver), "PKPAK/PKZIP Execution     Swap - NO",
     "PKPAK/PKZIP Execution     Swap - YES"},
    {5, 'X', 20, offsetof(ConfigRecord, SwapOnExecute), "X - Execute Program       Swap - NO",
     "X - Execute Program       Swap - YES"},
    {6, 'V', 20, offsetof(ConfigRecord, SwapOnView), "V - View Archive          Swap - NO",
     "V - View Archive          Swap - YES"},
    {7, 'S', 20, NoFlag, "Set Colors", "Set Colors"},
    {8, 'P', 20, NoFlag, "Program List", "Program List"},
    {9, 'A', 20, offsetof(ConfigRecord, ArchiverIsZip), "Archive Default : PKPAK",
     "Archive Default : PKZIP"},
    {10, 'Z', 20, offsetof(ConfigRecord, ZipFast), "ZIP Max Compression ON",
     "ZIP Fast Compression ON"},
    {11, 'C', 20, offsetof(ConfigRecord, ExitNoConfirm), "ConFirm Exit from QEL          - YES",
     "ConFirm Exit from QEL          - NO"},
    {12, 'O', 29, offsetof(ConfigRecord, SoundOn), "Sound Is Off", "Sound Is On"},
    {13, 'D', 20, offsetof(ConfigRecord, DuplicateCheck), "Duplicate File Check Is OFF",
     "Duplicate File Check Is ON"},
};

// Raw view of the global record, so tests can read and poke bytes by offset.
uint8_t* ConfigBytes() { return reinterpret_cast<uint8_t*>(&Config); }

// The item's text: up to the frame (narrower when all items are short),
// trailing blanks dropped.
std::string ShownItem(int item) {
  // Reads columns 20..57 of the item's row. The text is cut at the first vertical frame bar (179),
  // because the frame stands further left when every item is short. Trailing blanks are then
  // dropped; on an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, giving "".
  std::string text = TextAt(20, ItemRow(item), 38);
  text = text.substr(0, text.find('\xB3'));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Finds which of the 13 rows starting at item 1 carries the bar attribute at column 19. The result
// is 0 when no row does, as while a sub-menu has closed this menu.
int Bar() { return BarItem(19, ItemRow(1), 13, BarAttr); }

// The record differs from before only at the given offsets.
void ExpectOnlyChanged(const ConfigRecord& before, const std::vector<size_t>& offsets) {
  // Each byte is compared unless its offset is listed, so an empty list demands an identical
  // record.
  const auto* old = reinterpret_cast<const uint8_t*>(&before);
  for (size_t i = 0; i < sizeof(ConfigRecord); ++i) {
    bool allowed = false;
    for (size_t o : offsets) allowed = allowed || o == i;
    if (!allowed) {
      EXPECT_EQ(ConfigBytes()[i], old[i]) << "byte " << i;
    }
  }
}

// Zeroes every flag byte, so any item shown as on can only be the one the test sets.
void ClearAllFlags() {
  for (const MenuItem& it : Items)
    if (it.Flag != NoFlag) ConfigBytes()[it.Flag] = 0;
}

}  // namespace

class ConfigureMenuTest : public QelTest {};

// The frame spans columns 18..58 and rows 3..19 in CP437 box characters. The title sits between
// two horizontal-line characters at columns 30 and 46.
TEST_F(ConfigureMenuTest, DefaultsShowTheMenuFramedAndColoured) {
  host.WhenIdle([&] {
    // Frame columns 18..58, rows 3..19, light red on black.
    EXPECT_EQ(CharAt(18, 3), 218);
    EXPECT_EQ(CharAt(58, 3), 191);
    EXPECT_EQ(CharAt(18, 19), 192);
    EXPECT_EQ(CharAt(58, 19), 217);
    EXPECT_EQ(CharAt(18, 11), 179);
    EXPECT_EQ(CharAt(58, 11), 179);
    EXPECT_TRUE(AttrRun(18, 19, 41, 0x0C));
    EXPECT_EQ(AttrAt(58, 11), 0x0C);
    EXPECT_EQ(TextAt(31, 3, 15), " Configure QEL ");
    EXPECT_TRUE(AttrRun(31, 3, 15, 0x0F));
    EXPECT_EQ(CharAt(30, 3), 196);
    EXPECT_EQ(CharAt(46, 3), 196);
    // Blank rows above and below the items.
    EXPECT_EQ(TextAt(19, 4, 39), std::string(39, ' '));
    EXPECT_EQ(TextAt(19, 18, 39), std::string(39, ' '));
    for (const MenuItem& it : Items) {
      SCOPED_TRACE(it.Item);
      const bool on = it.Flag != NoFlag && ConfigBytes()[it.Flag] != 0;
      const std::string text = on ? it.OnText : it.OffText;
      const int row = ItemRow(it.Item);
      EXPECT_EQ(ShownItem(it.Item), text);
      EXPECT_EQ(CharAt(it.HotKeyCol, row), it.HotKey);
      EXPECT_EQ(CharAt(57, row), ' ');
      // On item 1 the bar covers the text plus one blank on each side. Column 19 + length + 2 must
      // be plain again.
      if (it.Item == 1) {  // the bar: 14 on 5, one blank either side of the text
        EXPECT_TRUE(AttrRun(19, row, static_cast<int>(text.size()) + 2, BarAttr));
        EXPECT_EQ(AttrAt(19 + static_cast<int>(text.size()) + 2, row), PlainAttr);
        continue;
      }
      for (int col = 19; col <= 57; ++col)
        EXPECT_EQ(AttrAt(col, row), col == it.HotKeyCol ? HotKeyAttr : PlainAttr)
            << "column " << col;
    }
    // The longest item, item 11, has 36 characters.
    EXPECT_EQ(ShownItem(11).size(), 36u);
    host.Key(27);
  });
  ConfigureMenu();
  // Once the menu closes, the frame's top row is blank again.
  EXPECT_EQ(RowText(3), std::string(80, ' '));
  EXPECT_EQ(host.Starved, 0);
}

// "Sound" also holds a lowercase 'o' at column 21, but only the capital 'O' of "On"/"Off" is
// highlighted. Pressing 'o' flips SoundOn and moves the bar to item 12. The loop checks both
// starting values.
TEST_F(ConfigureMenuTest, SoundsHotKeyIsTheCapitalOOfOnOrOff) {
  for (uint8_t sound : {1, 0}) {
    Config.SoundOn = sound;
    host.WhenIdle([&] {
      EXPECT_EQ(CharAt(29, ItemRow(12)), 'O');
      EXPECT_EQ(AttrAt(29, ItemRow(12)), HotKeyAttr);
      EXPECT_EQ(CharAt(21, ItemRow(12)), 'o');
      EXPECT_EQ(AttrAt(21, ItemRow(12)), PlainAttr);
      host.Key('o');
    });
    host.WhenIdle([&] {
      EXPECT_EQ(Bar(), 12);
      host.Key(27);
    });
    ConfigureMenu();
    EXPECT_EQ(Config.SoundOn, sound ? 0 : 1);
  }
  EXPECT_EQ(host.Starved, 0);
}

// A byte of 2 shows as on, just like 1. With every other flag cleared, each item must react only
// to its own byte.
TEST_F(ConfigureMenuTest, EachItemShowsItsOwnFlagByte) {
  for (const MenuItem& it : Items) {
    if (it.Flag == NoFlag) continue;
    for (uint8_t value : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(it.Item) + " with byte " + std::to_string(value));
      ClearAllFlags();
      ConfigBytes()[it.Flag] = value;
      host.WhenIdle([&] {
        for (const MenuItem& other : Items) {
          const bool on = other.Item == it.Item && value != 0;
          EXPECT_EQ(ShownItem(other.Item), on ? other.OnText : other.OffText)
              << "item " << other.Item;
        }
        host.Key(27);
      });
      ConfigureMenu();
    }
  }
  EXPECT_EQ(host.Starved, 0);
}

// Items 1..3 are skipped because their keys open the name input instead of flipping. A zero byte
// becomes 1 and any other byte becomes 0, so 2 flips to 0. Value 1 is chosen with the capital
// letter and the others with the small one. No flip may make a sound.
TEST_F(ConfigureMenuTest, FlipItemsFlipTheirByteAndKeepTheBar) {
  for (const MenuItem& it : Items) {
    if (it.Flag == NoFlag || it.Item <= 3) continue;
    for (uint8_t value : {0, 1, 2}) {
      SCOPED_TRACE(std::to_string(it.Item) + " from byte " + std::to_string(value));
      ConfigBytes()[it.Flag] = value;
      const ConfigRecord before = Config;
      // Small letters and capitals choose alike.
      host.Key(value == 1 ? static_cast<uint8_t>(it.HotKey)
                          : static_cast<uint8_t>(it.HotKey - 'A' + 'a'));
      host.WhenIdle([&] {
        EXPECT_EQ(Bar(), it.Item);
        EXPECT_EQ(ShownItem(it.Item), value == 0 ? it.OnText : it.OffText);
        host.Key(27);
      });
      ConfigureMenu();
      EXPECT_EQ(ConfigBytes()[it.Flag], value == 0 ? 1 : 0);
      ExpectOnlyChanged(before, {static_cast<size_t>(it.Flag)});
    }
  }
  EXPECT_TRUE(host.Sounds.empty()) << "a flip asks nothing";
  EXPECT_EQ(host.Starved, 0);
}

// The screen is filled with a letter pattern in every character cell. Esc as the first key must
// leave both the screen and the record exactly as they were.
TEST_F(ConfigureMenuTest, EscAtOnceLeavesRecordAndScreenAlone) {
  for (int i = 0; i < ScreenBytes; i += 2)
    ScreenCells[i] = static_cast<uint8_t>('a' + (i / 2) % 26);
  uint8_t page[ScreenBytes];
  std::memcpy(page, ScreenCells, ScreenBytes);
  const ConfigRecord before = Config;
  host.Key(27);
  ConfigureMenu();
  EXPECT_EQ(std::memcmp(page, ScreenCells, ScreenBytes), 0);
  EXPECT_EQ(std::memcmp(&before, &Config, sizeof Config), 0);
  EXPECT_EQ(host.Starved, 0);
}

// Up and Enter are queued before the menu starts. The bar wraps from item 1 to item 13, and Enter
// flips DuplicateCheck from its default of 1 to 0. Down then wraps from 13 back to 1.
TEST_F(ConfigureMenuTest, KeysMoveTheBarAndEnterChooses) {
  // Up from item 1 wraps to item 13, Enter flips it.
  host.Scan(Up);
  host.Key(13);
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 13);
    host.Scan(Down);
  });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 1);
    host.Key(27);
  });
  ConfigureMenu();
  EXPECT_EQ(Config.DuplicateCheck, 0);
  EXPECT_EQ(host.Starved, 0);
}

// 's' opens the colour screen and 'p' opens the program list. While either sub-menu runs, no bar
// is found; after its Esc, the bar is back on the item that opened it. Neither sub-menu changes
// the record when left with Esc.
TEST_F(ConfigureMenuTest, SubMenusReturnWithTheBarOnTheirItem) {
  struct Case {
    char Key;
    const char* Shown;  // a text of the sub-menu
    int Item;
  };
  for (const Case& c : {Case{'s', " Directory Window ", 7}, Case{'p', " 1 NONE ", 8}}) {
    SCOPED_TRACE(c.Shown);
    const ConfigRecord before = Config;
    host.Key(static_cast<uint8_t>(c.Key));
    host.WhenIdle([&] {
      EXPECT_TRUE(ScreenShows(c.Shown));
      EXPECT_EQ(Bar(), 0) << "the configuration menu is closed while the sub-menu runs";
      host.Key(27);
    });
    host.WhenIdle([&] {
      EXPECT_EQ(Bar(), c.Item);
      host.Key(27);
    });
    ConfigureMenu();
    EXPECT_EQ(std::memcmp(&before, &Config, sizeof Config), 0);
  }
  EXPECT_EQ(host.Starved, 0);
}

// Items 1 to 3: a program name through the line input, then the swap
// question whenever the answer is not empty.
struct NameItem {
  // Menu number of the item.
  int Item;
  char HotKey;
  // Offset of the length-prefixed name field, a length byte followed by 12 characters.
  size_t Name;
  // Offset of the item's swap flag byte.
  size_t Flag;
  // The name the record holds at the start of each case.
  const char* Default;
  const char* Prompt;
  const char* Question;
};
// The three items that ask for a program name before the swap question.
const NameItem NameItems[] = {
    {1, 'l', offsetof(ConfigRecord, ListProgram), offsetof(ConfigRecord, SwapOnList), "list.com",
     "List Program Name ", "Swap QEL to disk during file listing ?"},
    {2, 'e', offsetof(ConfigRecord, EditProgram), offsetof(ConfigRecord, SwapOnEdit), "edlin.com",
     "Edit Program Name ", "Swap QEL to disk during editing ?"},
    {3, 'w', offsetof(ConfigRecord, WordProcessor), offsetof(ConfigRecord, SwapOnWordProc),
     "edlin.com", "Word Processor Name ", "Swap QEL to disk during Word Processing ?"},
};

// Lets gtest print a parameter as "item N" in failure messages.
void PrintTo(const NameItem& item, std::ostream* os) { *os << "item " << item.Item; }

struct NameCase {
  const char* Name;
  uint8_t FlagBefore;
  std::string Input;      // keys in the line input; "*" stands for backspace over the whole name
  char Answer;            // key for the question, 0 when none may be asked
  std::string NameAfter;  // "=" for unchanged, "-" for the default minus its last letter
  uint8_t FlagAfter;
  int Beeps = 0;  // keys typed into a full field
};

class ConfigureNameTest : public QelTest, public ::testing::WithParamInterface<NameItem> {};

// The rows fix the input rules. The first letter typed replaces the whole default, while a first
// backspace edits it. An emptied field or Esc keeps the old name and asks nothing. Esc at the
// question counts as no. A 13th letter into the full field beeps once and is dropped.
TEST_P(ConfigureNameTest, NameThenSwapQuestion) {
  const NameItem& item = GetParam();
  const NameCase cases[] = {
      {"Esc in the input", 1, "\x1b", 0, "=", 1},
      {"Enter unchanged, no", 1, "\r", 'n', "=", 0},
      {"Enter unchanged, Esc at the question", 1, "\r", 27, "=", 0},
      {"Enter unchanged, yes", 0, "\r", 'Y', "=", 1},
      {"first key replaces", 0, "v\r", 'y', "v", 1},
      {"backspace first keeps the rest", 1, "\b\r", 'N', "-", 0},
      {"emptied field is like Esc", 1, "*\r", 0, "=", 1},
      {"Esc after typing", 0, "abc\x1b", 0, "=", 0},
      {"the field holds twelve", 0, "abcdefghijklm\r", 'y', "abcdefghijkl", 1, 1},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    ConfigBytes()[item.Flag] = c.FlagBefore;
    const ConfigRecord before = Config;
    std::string input = c.Input;
    // '*' becomes one backspace per default letter: "list.com" gives eight backspaces, then the
    // rest of the input, here "\r".
    if (input[0] == '*') input = std::string(std::strlen(item.Default), '\b') + input.substr(1);
    // "=" stands for the default name; "-" drops its last letter, so "list.com" becomes "list.co".
    std::string nameAfter = c.NameAfter == "=" ? item.Default : c.NameAfter;
    if (c.NameAfter == "-")
      nameAfter = std::string(item.Default).substr(0, std::strlen(item.Default) - 1);

    host.Key(static_cast<uint8_t>(item.HotKey));
    host.WhenIdle([&] {
      // The one-line input, 12 wide, centred on row 11: the field starts
      // right behind the prompt.
      const int promptLen = static_cast<int>(std::strlen(item.Prompt));
      // The prompt and the field are centred on column 39. For "List Program Name " (18
      // characters): (18 + 12) / 2 = 15, so fieldCol is 39 - 15 + 18 + 1 = 43, and the check reads
      // 30 characters from column 25.
      const int fieldCol = 39 - (promptLen + 12) / 2 + promptLen + 1;
      EXPECT_EQ(TextAt(fieldCol - promptLen, 11, promptLen + 12),
                item.Prompt + std::string(item.Default) +
                    std::string(12 - std::strlen(item.Default), ' '));
      host.Text(input);
    });
    // The question step is scripted only for rows that expect it. A question shown without being
    // scripted would leave a key missing in the script.
    if (c.Answer != 0)
      host.WhenIdle([&] {
        EXPECT_TRUE(ScreenShows(std::string(item.Question) + " (y-n)"));
        host.Key(static_cast<uint8_t>(c.Answer));
      });
    host.WhenIdle([&] {
      EXPECT_EQ(Bar(), item.Item);
      host.Key(27);
    });
    ConfigureMenu();

    EXPECT_EQ(FieldText(ConfigBytes() + item.Name, ProgramNameCapacity), nameAfter);
    EXPECT_EQ(ConfigBytes()[item.Flag], c.FlagAfter);
    // The swap flag, the name's length byte and its 12 characters may change; every other byte
    // must not.
    std::vector<size_t> changed{item.Flag};
    for (size_t i = 0; i <= ProgramNameCapacity; ++i) changed.push_back(item.Name + i);
    ExpectOnlyChanged(before, changed);
    bool asked = false;
    int beeps = 0;
    // A 1000 Hz tone goes with the swap question, and each key typed into a full field gives a 400
    // Hz tone.
    for (const std::string& s : host.Sounds) {
      asked = asked || s == "tone 1000";
      beeps += s == "tone 400";
    }
    EXPECT_EQ(asked, c.Answer != 0);
    EXPECT_EQ(beeps, c.Beeps);
    EXPECT_EQ(host.Starved, 0);
  }
}

// A length byte of 200 is capped at the field's 12 characters, both on screen and when saved back.
// Enter keeps the text, 'n' answers the question, and Esc leaves the menu. The length byte then
// reads 12.
TEST_P(ConfigureNameTest, AnOverlongLengthByteShowsAndKeepsTwelveCharacters) {
  const NameItem& item = GetParam();
  uint8_t* field = ConfigBytes() + item.Name;
  field[0] = 200;
  std::memcpy(field + 1, "ABCDEFGHIJKL", 12);
  host.Key(static_cast<uint8_t>(item.HotKey));
  host.WhenIdle([&] {
    EXPECT_TRUE(ScreenShows(item.Prompt + std::string("ABCDEFGHIJKL")));
    host.Key(13);
  });
  host.WhenIdle([&] { host.Text("n\x1b"); });
  ConfigureMenu();
  EXPECT_EQ(field[0], 12);
  EXPECT_EQ(FieldText(field, ProgramNameCapacity), "ABCDEFGHIJKL");
  EXPECT_EQ(host.Starved, 0);
}

// Each instantiation is named by its hot key, so the tests read as l, e and w.
INSTANTIATE_TEST_SUITE_P(Items, ConfigureNameTest, ::testing::ValuesIn(NameItems),
                         [](const auto& info) { return std::string(1, info.param.HotKey); });
