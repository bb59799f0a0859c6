// The mouse as a terminal reports it, byte for byte: menus that take the
// item under the pointer, motion reports that carry a stale button code
// (rxvt-unicode), the wheel, chords, and no pointer painted before the
// terminal has said where its own is.
#include <unistd.h>

#include <cstdio>

#include "qel_e2e.h"

namespace {

using MouseE2eTest = QelE2eTest;

// The configuration menu: items on rows 5 to 17, frame columns 18 to 58,
// rows 3 to 19. The colour menu: items on rows 8 to 18 from column 30.
constexpr int ItemRowAbove = 4;
constexpr int ColourItemRowAbove = 7, ColourItemCol = 30;
constexpr size_t ExitNoConfirm = 626;

std::string Sgr(int code, int col, int row, char final = 'M') {
  char buf[48];
  std::snprintf(buf, sizeof buf, "\x1b[<%d;%d;%d%c", code, col, row, final);
  return buf;
}

// rxvt-unicode's own form (mode 1015): the X10 code, 32 above its value, in
// decimal.
std::string Urxvt(int code, int col, int row) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%d;%dM", code + 32, col, row);
  return buf;
}

constexpr int WheelUp = 64, WheelDown = 65, Motion = 32, NoButton = 3;

int ColourBarItem(const pty::Terminal& term) {
  for (int item = 1; item <= 11; ++item)
    if (pty::BgAt(term, ColourItemCol, ColourItemRowAbove + item) == Ansi(5)) return item;
  return 0;
}

TEST_F(MouseE2eTest, AClickTakesTheItemUnderThePointerWhereverItWentBefore) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  // Onto the menu, far below it and back up onto "ConFirm Exit" (item 11),
  // then a click, all in one go: the bar is on the item when the click acts.
  pty::MouseMove(term, 30, ItemRowAbove + 1);
  pty::MouseMove(term, 30, 25);
  pty::MouseMove(term, 30, ItemRowAbove + 11);
  pty::MouseClick(term, 30, ItemRowAbove + 11);
  // The menu comes back with the bar on the item, its text changed.
  ASSERT_TRUE(TextShows(20, ItemRowAbove + 11, "ConFirm Exit from QEL          - NO")) << Screen();
  EXPECT_EQ(ConfigureBarItem(), 11) << Screen();

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, " ");
  ExpectEnd(0);
  Bytes expected = DefaultSettings();
  expected[ExitNoConfirm] = expected[ExitNoConfirm] ? 0 : 1;
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), expected), "");
}

TEST_F(MouseE2eTest, MotionOutsideTheFrameLeavesTheBar) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::MouseMove(term, 40, ItemRowAbove + 3);
  ASSERT_TRUE(MenuBarOn(3)) << Screen();
  // The frame's own cells still count: its bottom edge is the last item.
  pty::MouseMove(term, 58, 19);
  ASSERT_TRUE(MenuBarOn(13)) << Screen();
  pty::MouseMove(term, 40, ItemRowAbove + 3);
  ASSERT_TRUE(MenuBarOn(3)) << Screen();
  for (int row : {12, 22, 2})  // beside, below and above the frame
    pty::MouseMove(term, row == 12 ? 70 : 40, row);
  pty::WaitStable(term);
  EXPECT_EQ(ConfigureBarItem(), 3) << Screen();
}

TEST_F(MouseE2eTest, AMenuOpensAgainOnItsItemWhateverThePointerDidMeanwhile) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::MouseMove(term, 70, 2);  // outside every menu
  pty::Send(term, "s");
  ASSERT_TRUE(TextShows(35, 6, "Set Colors")) << Screen();
  pty::Press(term, pty::Key::Enter);
  ASSERT_TRUE(TextShows(27, 2, "Set Directory Window Colors")) << Screen();
  // While the editor is open the pointer goes over the colour menu's place.
  pty::MouseMove(term, 40, ColourItemRowAbove + 6);
  pty::WaitStable(term);
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(ScreenShows([&] { return ColourBarItem(term) == 1; })) << Screen();
  pty::WaitStable(term);
  EXPECT_EQ(ColourBarItem(term), 1) << Screen();
  // Motion made now counts.
  pty::MouseMove(term, 40, ColourItemRowAbove + 5);
  EXPECT_TRUE(ScreenShows([&] { return ColourBarItem(term) == 5; })) << Screen();
}

// rxvt-unicode sends the code of the last button used with its motion
// reports, in the SGR form and in its own.
TEST_F(MouseE2eTest, MotionReportsWithAStaleButtonCodeOnlyMoveThePointer) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, Sgr(WheelDown, 70, 22));
  ASSERT_TRUE(MenuBarOn(2)) << Screen();
  for (int col = 60; col < 70; ++col) {
    pty::Send(term, Sgr(WheelDown + Motion, col, 22));
    pty::Send(term, Urxvt(WheelDown + Motion, col, 23));
  }
  pty::WaitStable(term);
  EXPECT_EQ(ConfigureBarItem(), 2) << "motion after a wheel notch is no wheel" << Screen();

  // Motion with no button, rxvt-unicode's form: the bar follows.
  pty::Send(term, Urxvt(NoButton + Motion, 30, ItemRowAbove + 6));
  ASSERT_TRUE(MenuBarOn(6)) << Screen();

  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  // A click between the buttons, then motion carrying the left button's
  // code onto Yes: nothing is held, so Yes lights and keys still count.
  pty::MouseClick(term, 40, 12);
  pty::Send(term, Sgr(Motion, 26, 12));
  ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, YesCol, 11) == DoubleTL; })) << Screen();
  pty::Send(term, Urxvt(Motion, 52, 12));  // the same in rxvt-unicode's form, onto No
  ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, NoCol, 11) == DoubleTL; })) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
  EXPECT_NE(access(SettingsPath().c_str(), F_OK), 0) << "\"n\" writes nothing";
}

TEST_F(MouseE2eTest, TheWheelMovesTheBarInMenusAndDoesNothingElsewhere) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, Sgr(WheelDown, 70, 22));
  ASSERT_TRUE(MenuBarOn(2)) << Screen();
  pty::Send(term, Sgr(WheelUp, 70, 22) + Sgr(WheelUp, 70, 22));
  ASSERT_TRUE(MenuBarOn(13)) << Screen();

  // In a colour editor the wheel is no Up or Down: the title keeps its colours.
  pty::Send(term, "s");
  ASSERT_TRUE(TextShows(35, 6, "Set Colors")) << Screen();
  pty::Press(term, pty::Key::Enter);
  ASSERT_TRUE(TextShows(27, 2, "Set Directory Window Colors")) << Screen();
  for (int i = 0; i < 3; ++i) pty::Send(term, Sgr(WheelUp, 40, 12) + Sgr(WheelDown, 40, 12));
  pty::WaitStable(term);
  EXPECT_EQ(pty::FgAt(term, 27, 2), Ansi(14)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(ScreenShows([&] { return ColourBarItem(term) == 1; })) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(7)) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(TextShows(QuestionCol, QuestionRow, ExitQuestion)) << Screen();
  pty::Send(term, "y");

  // Nor does it end the message box; a key does.
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, Sgr(WheelDown, 40, 12));
  pty::WaitStable(term);
  EXPECT_EQ(pty::TextAt(term, NoticeCol, NoticeRow, 38), NoticeLine1) << Screen();
  pty::Send(term, " ");
  ExpectEnd(0);
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), DefaultSettings()), "");
}

TEST_F(MouseE2eTest, LeftAndMiddleReleasedTogetherDoNothingInAMenu) {
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, Sgr(0, 30, 5) + Sgr(1, 30, 5) + Sgr(0, 30, 5, 'm') + Sgr(1, 30, 5, 'm'));
  pty::WaitStable(term);
  ASSERT_TRUE(MenuBarOn(1)) << "the chord chose or cancelled" << Screen();
  pty::Press(term, pty::Key::Down);
  EXPECT_TRUE(MenuBarOn(2)) << Screen();
}

TEST_F(MouseE2eTest, NoPointerIsPaintedBeforeTheTerminalSaysWhereItsOwnIs) {
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::WaitStable(term);
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      ASSERT_EQ(pty::BgAt(term, col, row), Ansi(0)) << col << "," << row << Screen();
  ASSERT_TRUE(ParkPointer()) << Screen();
}

}  // namespace
