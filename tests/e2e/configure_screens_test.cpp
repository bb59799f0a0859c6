// The configuration screens in a real terminal: the main menu as it first
// shows, one colour change from the first key to the written file, a program
// slot with its three questions, and a menu steered and chosen by the mouse.
#include <vterm.h>

#include "qel_e2e.h"

namespace {

using ConfigureScreensE2eTest = QelE2eTest;

// The menu's own colours on a colour screen, as palette indexes.
const int MenuText = Ansi(7), MenuBack = Ansi(0), MenuTitle = Ansi(15), MenuBorder = Ansi(12);
const int BarText = Ansi(14), BarBack = Ansi(5), HotKey = Ansi(14);

std::string Padded(const std::string& label, size_t width) {
  return label + std::string(width - label.size(), ' ');
}

struct MenuItem {
  std::string Text;
  char HotKey;
};

std::vector<MenuItem> DefaultConfigureItems() {
  return {
      {Padded("List Program Name", 26) + "Swap - NO", 'L'},
      {Padded("Edit Program Name", 26) + "Swap - NO", 'E'},
      {Padded("Word Processing", 26) + "Swap - NO", 'W'},
      {Padded("PKPAK/PKZIP Execution", 26) + "Swap - NO", 'K'},
      {Padded("X - Execute Program", 26) + "Swap - NO", 'X'},
      {Padded("V - View Archive", 26) + "Swap - NO", 'V'},
      {"Set Colors", 'S'},
      {"Program List", 'P'},
      {"Archive Default : PKPAK", 'A'},
      {"ZIP Max Compression ON", 'Z'},
      {Padded("ConFirm Exit from QEL", 31) + "- YES", 'C'},
      {"Sound Is On", 'O'},
      {"Duplicate File Check Is ON", 'D'},
  };
}

TEST_F(ConfigureScreensE2eTest, TheMenuFirstShowsTheDefaultsInItsColours) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  const std::vector<MenuItem> items = DefaultConfigureItems();
  const int left = 18, right = 58, top = 3, bottom = 19;  // the frame

  // Top edge: line, a blank, the title, a blank, line; the title centred.
  EXPECT_TRUE(
      CellsAre(term, left, top, Repeat(CornerTL, 1) + Repeat(LineH, 12), MenuBorder, MenuBack));
  EXPECT_TRUE(CellsAre(term, 31, top, " Configure QEL ", MenuTitle, MenuBack));
  EXPECT_TRUE(
      CellsAre(term, 46, top, Repeat(LineH, 12) + Repeat(CornerTR, 1), MenuBorder, MenuBack));
  for (int row = top + 1; row < bottom; ++row) {
    EXPECT_TRUE(CellsAre(term, left, row, Repeat(LineV, 1), MenuBorder, MenuBack));
    EXPECT_TRUE(CellsAre(term, right, row, Repeat(LineV, 1), MenuBorder, MenuBack));
  }
  EXPECT_TRUE(CellsAre(term, left, bottom, Framed(CornerBL, Repeat(LineH, 39), CornerBR),
                       MenuBorder, MenuBack));
  // A blank row above and below the items.
  EXPECT_TRUE(CellsAre(term, 19, 4, std::string(39, ' '), MenuText, MenuBack));
  EXPECT_TRUE(CellsAre(term, 19, 18, std::string(39, ' '), MenuText, MenuBack));

  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i + 1));
    const int row = ConfigureFirstRow + static_cast<int>(i);
    const std::string& text = items[i].Text;
    const bool bar = i == 0;
    size_t found = text.find(items[i].HotKey);
    const int hotCol =
        ConfigureItemCol + (found == std::string::npos ? 0 : static_cast<int>(found) + 1);
    const int barEnd = ConfigureItemCol + static_cast<int>(text.size()) + 1;  // trailing blank

    EXPECT_EQ(pty::TextAt(term, ConfigureItemCol, row, 39), Padded(" " + text, 39));
    std::string wrong;
    for (int col = ConfigureItemCol; col <= 57; ++col) {
      const bool inBar = bar && col <= barEnd;
      const int fg = inBar ? BarText : col == hotCol ? HotKey : MenuText;
      const int bg = inBar ? BarBack : MenuBack;
      if (!pty::FgLooks(term, col, row, fg) || pty::BgAt(term, col, row) != bg)
        wrong += " " + std::to_string(col);
    }
    EXPECT_EQ(wrong, "") << "columns in the wrong colours";
  }
  // "Sound Is On" carries its hot key on the O of On, not on the o of Sound.
  EXPECT_EQ(pty::FgAt(term, 20 + 9, 16), HotKey);
  EXPECT_EQ(pty::FgAt(term, 20 + 1, 16), MenuText);

  // Around the menu the cleared screen.
  EXPECT_EQ(pty::RowText(term, 2), std::string(80, ' '));
  EXPECT_EQ(pty::RowText(term, 20), std::string(80, ' '));
  EXPECT_EQ(pty::TextAt(term, 1, 10, 17), std::string(17, ' '));
  EXPECT_FALSE(term.Modes.CursorVisible) << "the text cursor shows in a menu";

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

TEST_F(ConfigureScreensE2eTest, OneColourChangeTravelsFromTheFirstKeyToTheFile) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();

  // "s" opens the colour menu at once: frame from column 29, row 6.
  pty::Send(term, "s");
  ASSERT_TRUE(TextShows(35, 6, "Set Colors")) << Screen();
  ASSERT_TRUE(TextShows(31, 8, "Directory Window")) << Screen();
  EXPECT_EQ(pty::BgAt(term, 30, 8), BarBack);
  EXPECT_EQ(pty::TextAt(term, 31, 18, 15), "Exit Set Colors");

  // Enter on "Directory Window": the editor, drawn in the directory colours.
  pty::Press(term, pty::Key::Enter);
  ASSERT_TRUE(TextShows(27, 2, "Set Directory Window Colors")) << Screen();
  const std::string sample = "This is the current color scheme of the Directory Window";
  ASSERT_TRUE(TextShows(9, 4, sample)) << Screen();
  EXPECT_TRUE(CellsAre(term, 9, 4, sample, Ansi(11), Ansi(0)));
  EXPECT_EQ(pty::FgAt(term, 27, 2), Ansi(14));  // title colours
  EXPECT_EQ(pty::FgAt(term, 6, 2), Ansi(9));    // frame colours

  // "+" steps the text foreground from light cyan to light red, at once.
  pty::Send(term, "+");
  ASSERT_TRUE(ScreenShows([&] { return pty::FgAt(term, 9, 4) == Ansi(12); })) << Screen();
  EXPECT_TRUE(CellsAre(term, 9, 4, sample, Ansi(12), Ansi(0)));

  // Esc, Esc: back in the configuration menu with the bar on "Set Colors".
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(35, 6, "Set Colors")) << Screen();
  ASSERT_TRUE(ScreenShows([&] { return pty::BgAt(term, 30, 8) == BarBack; })) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(7)) << Screen();

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Press(term, pty::Key::Enter);
  ExpectEnd(0);

  Bytes expected = DefaultSettings();
  expected[55] = 12;  // DirectoryColors.TextFg
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), expected), "");
}

TEST_F(ConfigureScreensE2eTest, AProgramSlotIsEditedWithItsThreeQuestions) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();

  // The program list: items from column 6, row 7, slots 1 to 9 and then 0.
  pty::Send(term, "p");
  ASSERT_TRUE(TextShows(6, 7, "1 NONE ")) << Screen();
  EXPECT_EQ(pty::TextAt(term, 6, 16, 7), "0 NONE ");
  EXPECT_EQ(pty::BgAt(term, 5, 7), BarBack);

  // "3": the path input, one line, its field in reverse video.
  pty::Send(term, "3");
  ASSERT_TRUE(TextShows(14, 9, "Enter Full Path if you want QEL to Change Directories"))
      << Screen();
  EXPECT_TRUE(CellsAre(term, 13, 11, "Program 3 ", Ansi(7), Ansi(0)));
  EXPECT_TRUE(CellsAre(term, 23, 11, "NONE" + std::string(41, ' '), Ansi(8), Ansi(7)));
  EXPECT_EQ(pty::BgAt(term, 68, 11), Ansi(0));
  ASSERT_TRUE(ScreenShows([&] { return term.Modes.CursorVisible; }));
  EXPECT_EQ(term.Modes.CursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(pty::CursorCol(term), 27);
  EXPECT_EQ(pty::CursorRow(term), 11);

  // Typing replaces the shown path.
  const std::string path = "C:\\TOOLS\\EDIT.EXE";
  pty::Send(term, path);
  ASSERT_TRUE(TextShows(23, 11, path + "  ")) << Screen();
  EXPECT_EQ(pty::CursorCol(term), 23 + static_cast<int>(path.size()));
  pty::Press(term, pty::Key::Enter);

  // The three questions, each answered at once into its flag.
  ASSERT_TRUE(TextShows(9, 12, "Do you want QEL to change directories before executing ?"))
      << Screen();
  EXPECT_EQ(pty::TextAt(term, 14, 10, 53), "The full path must be included to change directories.");
  EXPECT_FALSE(term.Modes.CursorVisible);
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(9, 10, "Do you want to drop to a command line before execution ?"))
      << Screen();
  pty::Send(term, "n");
  ASSERT_TRUE(TextShows(12, 10, "Do you want to swap QEL to disk during execution ?")) << Screen();
  pty::Send(term, "y");

  // The list again, the bar on slot 3, its item rebuilt with the marks.
  ASSERT_TRUE(TextShows(6, 9, "3 " + path + " +CD+S ")) << Screen();
  EXPECT_EQ(pty::BgAt(term, 5, 9), BarBack);
  EXPECT_EQ(pty::TextAt(term, 6, 7, 7), "1 NONE ");

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(8)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, "q");
  ExpectEnd(0);

  Bytes expected = DefaultSettings();
  PutString(expected, 110 + 48 * 2, path);
  expected[590 + 2] = 1;  // change directory
  expected[600 + 2] = 0;  // command line
  expected[610 + 2] = 1;  // swap
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), expected), "");
}

TEST_F(ConfigureScreensE2eTest, TheMouseSteersTheBarAndChoosesAnItem) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  EXPECT_NE(term.Modes.Mouse, 0) << "no mouse reports asked for";

  // The bar goes to the item under the terminal's pointer: "Sound".
  const int target = 12, col = 40, row = ConfigureFirstRow + target - 1;
  pty::MouseMove(term, col, row);
  ASSERT_TRUE(MenuBarOn(target)) << Screen();

  // A left click chooses the bar's item: the sound goes off, and the menu
  // shows again with the bar on it.
  pty::MouseClick(term, col, row);
  ASSERT_TRUE(TextShows(20, 16, "Sound Is Off")) << Screen();
  EXPECT_EQ(ConfigureBarItem(), target);

  // The right button cancels the menu; a click on Yes saves.
  pty::MouseClick(term, col, row, 2);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::MouseMove(term, 26, 12);
  ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, YesCol, 11) == DoubleTL; })) << Screen();
  pty::MouseClick(term, 26, 12);
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, " ");
  ExpectEnd(0);

  Bytes expected = DefaultSettings();
  expected[629] = 0;  // SoundOn
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), expected), "");
}

}  // namespace
