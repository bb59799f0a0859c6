#include "menu/bar_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/mouse.h"
#include "menu_probe.h"
#include "qel_fixture.h"
#include "windows/windows.h"

namespace {

constexpr uint8_t PlainAttr = 0x07, BarAttr = 0x5E, BorderAttr = 0x0C, TitleAttr = 0x0F;
constexpr uint8_t Up = 72, Down = 80;

// The colour menu's items: a realistic menu with 11 rows at column 30, row 7,
// so item i is on screen row 7 + i and its leading cell in column 30.
MenuRecord ColourMenu(int16_t current = 1) {
  MenuRecord m;
  m.MenuTitle = "Set Colors";
  m.HotKeys = "DOFSPMYNHAE";
  const char* items[] = {"Directory Window",  "Other Drive Window", "Files Window",
                         "Statistics Window", "Path Entry Window",  "Message Window",
                         "YesNo Window",      "Name Entry Windows", "Help Window",
                         "All Menus",         "Exit Set Colors"};
  for (int i = 0; i < 11; ++i) m.Items[i + 1] = items[i];
  m.ItemCount = 11;
  m.CurrentItem = current;
  return m;
}
constexpr int Col = 30, Row = 7;

int Bar() { return BarItem(Col, Row + 1, 11, BarAttr); }

// Something under the menu that must come back.
void FillPage() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
    ScreenCells[i + 1] = static_cast<uint8_t>((i / 2) % 127 + 1);
  }
}

}  // namespace

class BarMenuTest : public QelTest {};

TEST_F(BarMenuTest, InitPicksTheColourColumnByMonoMode) {
  struct Case {
    int Mode;
    WindowColors Set;
    int16_t HotKey;
  };
  for (const Case& c :
       {Case{3, {7, 0, 15, 0, 12, 0, 14, 5}, 14}, Case{7, {7, 0, 15, 0, 15, 0, 0, 7}, 15}}) {
    Start({.Mode = c.Mode});
    EXPECT_EQ(std::memcmp(&MenuColorSet, &c.Set, sizeof c.Set), 0) << "mode " << c.Mode;
    EXPECT_EQ(MenuHotKeyColor, c.HotKey) << "mode " << c.Mode;
  }
  // "/m" on a colour screen: start-up writes the monochrome column again.
  Start({.Mode = 3});
  SetMenuColors(true);
  EXPECT_EQ(MenuColorSet.BorderFg, 15);
  EXPECT_EQ(MenuColorSet.HiliteBg, 7);
  EXPECT_EQ(MenuHotKeyColor, 15);
}

TEST_F(BarMenuTest, DrawsFrameItemsHotKeysAndABarAsWideAsItsItem) {
  MenuRecord m;
  m.MenuTitle = "Menu";
  m.HotKeys = "ALX";  // L first occurs in "Lamp", again in "Lite"; X does not occur in "Gamma"
  m.Items[1] = "Alpha";
  m.Items[2] = "Beta Lamp Lite";
  m.Items[3] = "Gamma";
  m.ItemCount = 3;
  m.CurrentItem = 2;
  MenuHotKeyColor = 10;  // apart from the bar text, so the letter on the bar shows
  const uint8_t hotOnBar = 0x5A, hotPlain = 0x0A;

  // Inner rectangle columns 10..26 (longest item 14 + 2), rows 5..9.
  host.WhenIdle([&] {
    EXPECT_EQ(CharAt(9, 4), 218);
    EXPECT_EQ(CharAt(27, 4), 191);
    EXPECT_EQ(CharAt(9, 10), 192);
    EXPECT_EQ(CharAt(27, 10), 217);
    EXPECT_EQ(AttrAt(9, 7), BorderAttr);
    EXPECT_EQ(CharAt(27, 7), 179);
    EXPECT_EQ(TextAt(15, 4, 6), " Menu ");  // w = 16: title from column 16
    EXPECT_TRUE(AttrRun(15, 4, 6, TitleAttr));
    EXPECT_EQ(CharAt(14, 4), 196);
    // The first and last rows of the rectangle stay blank.
    EXPECT_EQ(TextAt(10, 5, 17), std::string(17, ' '));
    EXPECT_EQ(TextAt(10, 9, 17), std::string(17, ' '));
    // Plain row with its hot key on its first letter.
    EXPECT_EQ(TextAt(10, 6, 7), " Alpha ");
    EXPECT_EQ(AttrAt(11, 6), hotPlain);
    EXPECT_TRUE(AttrRun(12, 6, 4, PlainAttr));
    // The bar: blank, item, blank; the letter keeps the bar's background.
    EXPECT_EQ(TextAt(10, 7, 16), " Beta Lamp Lite ");
    EXPECT_TRUE(AttrRun(10, 7, 6, BarAttr));
    EXPECT_EQ(CharAt(16, 7), 'L');
    EXPECT_EQ(AttrAt(16, 7), hotOnBar);
    EXPECT_TRUE(AttrRun(17, 7, 9, BarAttr));
    EXPECT_EQ(AttrAt(26, 7), PlainAttr);  // one more blank column right of the longest bar
    // A letter the text lacks takes the leading column.
    EXPECT_EQ(TextAt(10, 8, 6), "XGamma");
    EXPECT_EQ(AttrAt(10, 8), hotPlain);
    EXPECT_TRUE(AttrRun(11, 8, 5, PlainAttr));
    host.Scan(Down);
  });
  // The bar moved to a shorter item: the longer bar's cells are wiped.
  host.WhenIdle([&] {
    EXPECT_EQ(TextAt(10, 7, 16), " Beta Lamp Lite ");
    EXPECT_EQ(AttrAt(10, 7), PlainAttr);
    EXPECT_EQ(AttrAt(16, 7), hotPlain);
    EXPECT_TRUE(AttrRun(17, 7, 9, PlainAttr));
    EXPECT_EQ(TextAt(10, 8, 7), "XGamma ");
    EXPECT_EQ(AttrAt(10, 8), hotOnBar);
    EXPECT_TRUE(AttrRun(11, 8, 6, BarAttr));
    EXPECT_EQ(AttrAt(17, 8), PlainAttr);
    host.Key(27);
  });
  EXPECT_EQ(MenuSelect(m, 10, 5), 0);
  // Left behind: the item area as window, the cursor on the bar's row there,
  // hot-key colour on the bar's background.
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CurrentAttribute(), hotOnBar);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuTest, TheScreenComesBackByteForByte) {
  FillPage();
  uint8_t before[ScreenBytes];
  std::memcpy(before, ScreenCells, ScreenBytes);
  host.Scan(Down);
  host.Scan(Down);
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 3);
    EXPECT_NE(std::memcmp(before, ScreenCells, ScreenBytes), 0);
    host.Key(27);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(), Col, Row), 0);
  EXPECT_EQ(std::memcmp(before, ScreenCells, ScreenBytes), 0);
}

TEST_F(BarMenuTest, KeysChooseMoveOrAreIgnored) {
  struct Key {
    uint8_t Char, Scan;
  };
  const Key enter{13, 0}, esc{27, 0}, up{0, Up}, down{0, Down};
  struct Case {
    const char* Name;
    int16_t Current;
    std::vector<Key> Keys;
    int16_t Result;
  };
  const Case cases[] = {
      {"hot key, small letter", 1, {{'s', 0}}, 4},
      {"hot key, capital, bar elsewhere", 9, {{'S', 0}}, 4},
      {"unknown letter ignored", 2, {{'x', 0}, enter}, 2},
      {"digits and signs ignored", 2, {{'1', 0}, {'+', 0}, {8, 0}, enter}, 2},
      {"Enter chooses the bar's item", 5, {enter}, 5},
      {"Esc cancels", 5, {esc}, 0},
      {"Down twice", 1, {down, down, enter}, 3},
      {"Up on the first wraps to the last", 1, {up, enter}, 11},
      {"Down on the last wraps to the first", 11, {down, enter}, 1},
      {"other scan codes do nothing",
       4,
       {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 75}, {0, 77}, {0, 59}, enter},
       4},
  };
  for (const Case& c : cases) {
    for (Key k : c.Keys) k.Char ? host.Key(k.Char) : host.Scan(k.Scan);
    MenuRecord m = ColourMenu(c.Current);
    EXPECT_EQ(MenuSelect(m, Col, Row), c.Result) << c.Name;
    EXPECT_EQ(m.CurrentItem, c.Current) << c.Name << ": the caller's record is not written";
  }
  EXPECT_TRUE(host.Sounds.empty()) << "ignored keys make no sound";
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuTest, AHotKeyTwiceInTheStringChoosesTheFirst) {
  MenuRecord m;
  m.HotKeys = "ABA";
  m.Items[1] = "Apple";
  m.Items[2] = "Berry";
  m.Items[3] = "Avocado";
  m.ItemCount = 3;
  m.CurrentItem = 3;
  host.Key('a');
  EXPECT_EQ(MenuSelect(m, 10, 5), 1);
}

class BarMenuMouseTest : public QelTest {
 protected:
  // The pointer shown and resting at text cell (40, 10), over item 3 of the
  // colour menu (frame columns 29 to 51, rows 6 to 19).
  void SetUp() override {
    Start({.Mouse = true});
    MouseShow();
    host.MouseAt(40, 10);
    MouseState s;
    MouseStatus(s);
  }
};

// The terminal's pointer is always in sight: the bar goes to the item under
// it while it is inside the frame, frame cells included, and stays where it
// is while the pointer is outside.
TEST_F(BarMenuMouseTest, TheBarGoesToTheItemUnderThePointer) {
  struct Step {
    int Col, Row;
    int Bar;
  };
  const Step steps[] = {
      {40, 11, 4},   // one row down
      {40, 17, 10},  // six rows down at once
      {40, 25, 10},  // below the frame: the bar stays
      {70, 12, 10},  // beside it
      {51, 19, 11},  // the frame's bottom right corner: the last item
      {29, 6, 1},    // its top left corner: the first
      {40, 13, 6},
  };
  const Step* last = nullptr;
  for (const Step& step : steps) {
    host.WhenIdle([&, last] {
      if (last) {
        EXPECT_EQ(Bar(), last->Bar) << last->Col << "," << last->Row;
      }
      host.MouseAt(step.Col, step.Row);
    });
    last = &step;
  }
  host.WhenIdle([&, last] {
    EXPECT_EQ(Bar(), last->Bar);
    host.Key(13);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 6);
  uint16_t x, y;
  MouseGetPosition(x, y);
  EXPECT_EQ(x, 39 * 8);
  EXPECT_EQ(y, 12 * 8) << "the pointer is where the terminal's is";
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuMouseTest, AMenuOpensOnItsItemWhateverThePointerDidBefore) {
  host.MouseAt(40, 16);  // over item 9, before the menu opens
  host.Click(40, 16);
  host.Wheel(40, 16, 1);
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 3);
    host.Key(13);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 3);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuMouseTest, TheWheelMovesTheBarLikeUpAndDown) {
  host.WhenIdle([&] { host.Wheel(70, 22, 1); });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 4);
    host.Wheel(70, 22, -1);
    host.Wheel(70, 22, -1);
    host.Wheel(70, 22, -1);
  });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 1);
    host.Wheel(70, 22, -1);
  });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 11) << "it wraps";
    host.MouseAt(71, 22);  // motion outside the frame leaves it
  });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 11);
    host.Key(13);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 11);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuMouseTest, KeyMovesLeaveTheMouseRowSoSteeringWrapsBack) {
  host.WhenIdle([&] {
    host.Scan(Up);
    host.Scan(Up);
  });
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 1);
    host.MouseAt(40, 9);  // pointer from item 3 to item 2
  });
  // The bar steps up from item 1, wraps to 11 and climbs to 2.
  host.WhenIdle([&] {
    EXPECT_EQ(Bar(), 2);
    host.Key(13);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 2);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuMouseTest, AClickActsOnReleaseWithTheLastMaskDown) {
  struct Case {
    const char* Name;
    std::vector<int> Masks;  // readings in order; the last one releases
    int16_t Result;          // 4: the click did nothing, then Down and Enter
    int Row = 10;            // terminal row of every reading; 10 is over item 3
  };
  const Case cases[] = {
      {"left chooses the bar's item", {1, 0}, 3},
      {"right cancels", {2, 0}, 0},
      {"middle cancels", {4, 0}, 0},
      {"left and right together cancel", {3, 0}, 0},
      {"left, right added, left released first", {1, 3, 2, 0}, 0},
      {"both, right released first", {3, 1, 0}, 3},
      {"middle and left together do nothing", {5, 0}, 4},
      {"middle and right together do nothing", {6, 0}, 4},
      // A press over another item, with no motion before it, still takes
      // the bar's item; so does one outside the menu.
      {"left chooses the bar's item wherever the pointer is", {1, 0}, 3, 16},
      {"left outside the menu", {1, 0}, 3, 25},
      // Motion onto item 9 and a click right behind it: the bar is on the
      // item before the click acts.
      {"a click right behind motion takes the item moved to", {0, 1, 0}, 9, 16},
  };
  for (const Case& c : cases) {
    host.WhenIdle([&] {
      for (int mask : c.Masks) host.MouseAt(40, c.Row, mask);
    });
    host.WhenIdle([&] {
      host.Scan(Down);
      host.Key(13);
    });
    EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), c.Result) << c.Name;
    SetUp();  // a fresh host for the next case: no steps left over
  }
}

TEST_F(BarMenuMouseTest, AClickInThePassOfADecidingKeyHasTheLastWord) {
  host.WhenIdle([&] {
    host.Key('s');  // hot key of item 4
    host.MouseAt(40, 10, 2);
    host.MouseAt(40, 10, 0);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 0);

  SetUp();
  host.WhenIdle([&] {
    host.Key(27);
    host.MouseAt(40, 10, 1);
    host.MouseAt(40, 10, 0);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 3);
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(BarMenuMouseTest, ThePointerIsHiddenWhileTheMenuIsOpen) {
  // The pointer lies inside the menu's area at (40, 10): shown, its cell
  // differs from the page; hidden, the frame shows the page as it is.
  host.WhenIdle([&] {
    PresentScreen();
    EXPECT_EQ(std::memcmp(host.LastFrame.Cells, ScreenCells, ScreenBytes), 0);
    host.Key(27);
  });
  EXPECT_EQ(MenuSelect(ColourMenu(3), Col, Row), 0);
  PresentScreen();
  EXPECT_NE(std::memcmp(host.LastFrame.Cells, ScreenCells, ScreenBytes), 0)
      << "shown again after closing";
}
