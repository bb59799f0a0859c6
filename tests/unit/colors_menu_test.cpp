#include "screens/colors_menu.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

#include "console/console.h"
#include "qel_fixture.h"
#include "settings/config_record.h"

namespace {

// The menu's inner area starts at column 30, row 7; item i stands on screen
// row 7 + i, its text from column 31 after the leading blank.
int ItemRow(int item) { return 7 + item; }
constexpr uint8_t BarAttr = 0x5E;    // the program's menu bar: 14 on 5
constexpr uint8_t PlainAttr = 0x07;  // menu text: 7 on 0

const char* const ItemTexts[] = {
    "Directory Window",  "Other Drive Window", "Files Window",    "Statistics Window",
    "Path Entry Window", "Message Window",     "YesNo Window",    "Name Entry Windows",
    "Help Window",       "All Menus",          "Exit Set Colors",
};

class ColorsMenuTest : public QelTest {
 protected:
  bool BarOn(int item) {
    return AttrAt(30, ItemRow(item)) == BarAttr &&
           TextAt(31, ItemRow(item), 5) == std::string(ItemTexts[item - 1], 5);
  }
  void FillScreenWithPattern() {
    for (int i = 0; i < ScreenBytes; i += 2) {
      ScreenCells[i] = static_cast<uint8_t>('a' + (i / 2) % 26);
      ScreenCells[i + 1] = static_cast<uint8_t>(0x10 + (i / 2) % 7);
    }
  }
};

TEST_F(ColorsMenuTest, ShowsItsElevenItemsWithTheBarOnTheFirst) {
  host.WhenIdle([this] {
    EXPECT_EQ(TextAt(34, 6, 12), " Set Colors ");
    for (int i = 1; i <= 11; ++i) {
      const std::string text = ItemTexts[i - 1];
      EXPECT_EQ(TextAt(31, ItemRow(i), static_cast<int>(text.size())), text);
    }
    EXPECT_TRUE(BarOn(1));
    EXPECT_EQ(AttrAt(30, ItemRow(2)), PlainAttr);
    host.Key(27);
  });
  SetColorsMenu();
  EXPECT_EQ(host.Starved, 0);
}

// --- Every item opens its editor on its group ---

struct ItemCase {
  int Item;
  char HotKey;
  int FirstLineRow;  // screen row of the editor's first line, from column 9
  const char* FirstLine;
  size_t ChangedByte;  // offset in the record of the group's TextFg
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << "item " << c.Item; }

const ItemCase ItemCases[] = {
    {1, 'd', 4, "This is the current color scheme of the Directory Window ",
     offsetof(ConfigRecord, DirectoryColors)},
    {2, 'o', 4, "This is the current color scheme of the Other Drive Window ",
     offsetof(ConfigRecord, OtherDriveColors)},
    {3, 'f', 4, "This is the current color scheme of the Files Window ",
     offsetof(ConfigRecord, FilesColors)},
    {4, 's', 4, "This is the current color scheme for the Statistics Window.",
     offsetof(ConfigRecord, StatisticsColors)},
    {5, 'p', 4, "This is the current color scheme of the Path Entry Window ",
     offsetof(ConfigRecord, PathEntryColors)},
    {6, 'm', 4, "This is the current color scheme of the Message Window ",
     offsetof(ConfigRecord, MessageColors)},
    {7, 'y', 4, "This is the current color scheme of the YesNo Window ",
     offsetof(ConfigRecord, YesNoColors)},
    {8, 'n', 4, "This is the current color scheme of the Name Entry Window ",
     offsetof(ConfigRecord, NameEntryColors)},
    {9, 'h', 6, "This is the current color scheme for the Help Window.",
     offsetof(ConfigRecord, HelpColors)},
    {10, 'a', 4, "This is the current color scheme for Menus.", offsetof(ConfigRecord, MenuColors)},
};

enum class Choose { ByHotKey, ByBar };

class ColorsMenuItemTest : public ColorsMenuTest, public testing::WithParamInterface<ItemCase> {
 protected:
  // Chooses the item, checks the editor that opens, presses "+" there and
  // leaves the editor and the menu with Esc.
  void ChooseAndStep(const ItemCase& c, Choose how) {
    if (how == Choose::ByHotKey) {
      host.Key(static_cast<uint8_t>(c.HotKey));
    } else {
      for (int i = 1; i < c.Item; ++i) host.Scan(80);
      host.Key(13);
    }
    host.WhenIdle([this, c] {
      const int len = static_cast<int>(std::strlen(c.FirstLine));
      EXPECT_EQ(TextAt(9, c.FirstLineRow, len), c.FirstLine);
      host.Key('+');
      host.Key(27);
      host.Key(27);
    });
    reinterpret_cast<uint8_t*>(&Config)[c.ChangedByte] = 3;  // clear of every limit
    ConfigRecord expected = Config;
    reinterpret_cast<uint8_t*>(&expected)[c.ChangedByte] = 4;
    SetColorsMenu();
    EXPECT_EQ(std::memcmp(&Config, &expected, sizeof Config), 0)
        << "not exactly the group's TextFg changed";
    EXPECT_EQ(host.Starved, 0);
  }
};

TEST_P(ColorsMenuItemTest, HotKeyOpensTheEditorOfItsGroup) {
  ChooseAndStep(GetParam(), Choose::ByHotKey);
}

TEST_P(ColorsMenuItemTest, EnterOnTheBarOpensTheEditorOfItsGroup) {
  ChooseAndStep(GetParam(), Choose::ByBar);
}

INSTANTIATE_TEST_SUITE_P(AllEditorItems, ColorsMenuItemTest, testing::ValuesIn(ItemCases));

// --- The bar after an editor, and on the next visit ---

TEST_F(ColorsMenuTest, AfterAnEditorTheBarStandsOnItsItem) {
  host.Key('h');
  host.WhenIdle([this] { host.Key(27); });  // leaves the help editor
  host.WhenIdle([this] {
    EXPECT_TRUE(BarOn(9));
    EXPECT_EQ(AttrAt(30, ItemRow(1)), PlainAttr);
    host.Key(13);  // the bar's item: the help editor again
  });
  host.WhenIdle([this] {
    EXPECT_EQ(TextAt(9, 6, 26), "This is the current color ");
    host.Key('+');
    host.Key(27);
    host.Key(27);
  });
  const uint8_t before = Config.HelpColors.TextFg;
  SetColorsMenu();
  EXPECT_EQ(Config.HelpColors.TextFg, before + 1);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(ColorsMenuTest, EnteringAgainStartsOnTheFirstItem) {
  host.Text("a");
  host.Key(27);  // the menu colour editor
  host.Key(27);  // the colour menu, bar on "All Menus"
  SetColorsMenu();
  host.WhenIdle([this] {
    EXPECT_TRUE(BarOn(1));
    host.Key(27);
  });
  SetColorsMenu();
  EXPECT_EQ(host.Starved, 0);
}

// --- Leaving ---

struct LeaveCase {
  const char* Name;
  void (*Script)(ScriptedHost&);
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.Name; }

class ColorsMenuLeaveTest : public ColorsMenuTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(ColorsMenuLeaveTest, ReturnsAtOnceAndLeavesScreenAndSettingsAsTheyWere) {
  FillScreenWithPattern();
  uint8_t screen[ScreenBytes];
  std::memcpy(screen, ScreenCells, ScreenBytes);
  const ConfigRecord before = Config;
  GetParam().Script(host);
  host.Key('z');  // must still be waiting when the menu has returned
  SetColorsMenu();
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(GetKey(), 'z');
  EXPECT_EQ(std::memcmp(ScreenCells, screen, ScreenBytes), 0);
  EXPECT_EQ(std::memcmp(&Config, &before, sizeof Config), 0);
  EXPECT_EQ(host.Starved, 0);
}

INSTANTIATE_TEST_SUITE_P(
    AllWays, ColorsMenuLeaveTest,
    testing::Values(LeaveCase{"Escape", [](ScriptedHost& h) { h.Key(27); }},
                    LeaveCase{"HotKeyE", [](ScriptedHost& h) { h.Key('E'); }},
                    LeaveCase{"LowerCaseE", [](ScriptedHost& h) { h.Key('e'); }},
                    LeaveCase{"EnterOnExitItem",
                              [](ScriptedHost& h) {
                                h.Scan(72);  // from item 1 the bar wraps to item 11
                                h.Key(13);
                              }},
                    LeaveCase{"EscapeAfterAnEditor",
                              [](ScriptedHost& h) {
                                h.Key('s');
                                h.Key(27);
                                h.Key(27);
                              }}),
    [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.Name); });

}  // namespace

// An editor watches only the keyboard. A click made while it is open must not
// be kept and then act in the colour menu that comes back after it.
TEST_F(ColorsMenuTest, AClickInsideAnEditorDoesNotActInTheMenuAfterIt) {
  Start({.Mouse = true});
  host.Key('h');  // the help editor
  host.WhenIdle([this] {
    host.Click(40, 9);
    host.Key(27);  // leaves the editor; the click above came before it
  });
  host.WhenIdle([this] {
    EXPECT_TRUE(BarOn(9)) << "the colour menu is shown, not a reopened editor";
    EXPECT_EQ(TextAt(34, 6, 12), " Set Colors ");
    host.Key(27);
  });
  SetColorsMenu();
  EXPECT_EQ(host.Starved, 0);
}
