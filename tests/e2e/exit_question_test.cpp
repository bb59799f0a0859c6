// The end of a run in a real terminal: the question whether to write the
// settings file, its answers by key and mouse, the restart notice, Ctrl-C and
// the signals that end the program like it, and a settings file that cannot
// be written.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <regex>

#include "qel_e2e.h"

namespace {

using ExitQuestionE2eTest = QelE2eTest;

// Settings that differ from the defaults in a few places a careless save
// would lose: a name, a colour, a flag, a program slot and the reserved bytes.
Bytes CustomSettings() {
  Bytes r = DefaultSettings();
  PutString(r, 0, "vi");
  r[55] = 3;
  r[629] = 0;  // SoundOn off
  PutString(r, 110 + 48, "C:\\UTIL\\X.EXE");
  r[591] = 1;
  for (size_t i = 0; i < 6; ++i) r[631 + i] = static_cast<uint8_t>(i + 1);
  return r;
}

// A file whose modification time lies far back, so that any rewrite shows.
void WriteOldFile(const std::string& path, const Bytes& bytes, mode_t mode) {
  WriteBytes(path, bytes, mode);
  timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

time_t ModificationTime(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtime;
}

TEST_F(ExitQuestionE2eTest, AsksAtItsCellsInItsColoursWithTwoButtons) {
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  ASSERT_TRUE(ParkPointer()) << Screen();
  EXPECT_NE(term.Modes.Mouse, 0) << "no mouse reports asked for while the buttons show";

  const int white = Ansi(15), black = Ansi(0);
  // Frame: inner columns 20 to 60, rows 10 to 13, one cell further out.
  EXPECT_TRUE(CellsAre(term, 19, 9, Framed(CornerTL, Repeat(LineH, 41), CornerTR), white, black));
  for (int row = 10; row <= 13; ++row) {
    EXPECT_TRUE(CellsAre(term, 19, row, Repeat(LineV, 1), white, black));
    EXPECT_TRUE(CellsAre(term, 61, row, Repeat(LineV, 1), white, black));
  }
  EXPECT_TRUE(CellsAre(term, 19, 14, Framed(CornerBL, Repeat(LineH, 41), CornerBR), white, black));

  // The question in the highlight colours, " (y-n)" in the text colours.
  EXPECT_EQ(pty::TextAt(term, 20, 10, 1), " ");
  EXPECT_TRUE(CellsAre(term, QuestionCol, QuestionRow, ExitQuestion, white, black));
  EXPECT_TRUE(CellsAre(term, 53, 10, " (y-n)", white, black));
  EXPECT_EQ(pty::TextAt(term, 59, 10, 2), "  ");

  // Both buttons unlit: single frames in the highlight colours.
  EXPECT_TRUE(
      CellsAre(term, YesCol, 11, Framed(CornerTL, Repeat(LineH, 5), CornerTR), white, black));
  EXPECT_TRUE(CellsAre(term, YesCol, 12, Framed(LineV, " Yes ", LineV), white, black));
  EXPECT_TRUE(
      CellsAre(term, YesCol, 13, Framed(CornerBL, Repeat(LineH, 5), CornerBR), white, black));
  EXPECT_TRUE(
      CellsAre(term, NoCol, 11, Framed(CornerTL, Repeat(LineH, 4), CornerTR), white, black));
  EXPECT_TRUE(CellsAre(term, NoCol, 12, Framed(LineV, " No ", LineV), white, black));
  EXPECT_TRUE(
      CellsAre(term, NoCol, 13, Framed(CornerBL, Repeat(LineH, 4), CornerBR), white, black));
  EXPECT_EQ(pty::TextAt(term, 31, 12, 19), std::string(19, ' '));

  // Outside the dialog the cleared screen: blanks in light grey on black.
  EXPECT_EQ(pty::RowText(term, 8), std::string(80, ' '));
  EXPECT_TRUE(pty::FgLooks(term, 40, 8, Ansi(7)));
  EXPECT_EQ(pty::BgAt(term, 40, 8), black);

  pty::Send(term, "n");
  ExpectEnd(0);
}

struct WriteCase {
  const char* Name;
  bool WithFile;
  Bytes File;      // the settings file before the run
  mode_t Mode;     // its permission bits
  Bytes Expected;  // what the save leaves
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.Name; }

class ExitQuestionYesTest : public QelE2eTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ExitQuestionYesTest, WritesTheSettingsAndShowsTheNotice) {
  const WriteCase& c = GetParam();
  if (c.WithFile) WriteBytes(SettingsPath(), c.File, c.Mode);
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  ASSERT_TRUE(ParkPointer()) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();

  // The notice: inner columns 18 to 59, rows 10 to 13; white text, a grey
  // frame.
  const int white = Ansi(15), grey = Ansi(7), black = Ansi(0);
  EXPECT_TRUE(CellsAre(term, 17, 9, Framed(CornerTL, Repeat(LineH, 42), CornerTR), grey, black));
  EXPECT_TRUE(CellsAre(term, 17, 14, Framed(CornerBL, Repeat(LineH, 42), CornerBR), grey, black));
  EXPECT_TRUE(CellsAre(term, 17, 12, Repeat(LineV, 1), grey, black));
  EXPECT_TRUE(CellsAre(term, NoticeCol, 10, NoticeLine1, white, black));
  EXPECT_TRUE(CellsAre(term, NoticeCol, 11, NoticeLine2, white, black));
  EXPECT_EQ(pty::TextAt(term, 18, 12, 42), std::string(42, ' '));
  EXPECT_TRUE(CellsAre(term, NoticeCol, 13, NoticePrompt, white, black));

  // The file is written before the notice shows.
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), c.Expected), "");
  pty::Send(term, " ");
  ExpectEnd(0);
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), c.Expected), "");
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
  if (c.WithFile) {
    EXPECT_EQ(ModeOf(SettingsPath()), static_cast<int>(c.Mode));
  }
}

Bytes LongCustomFile() {
  Bytes b = CustomSettings();
  b.resize(750, 0xEE);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ExitQuestionYesTest,
    ::testing::Values(WriteCase{"NoFileGivesTheDefaults", false, {}, 0, DefaultSettings()},
                      WriteCase{"ALongerFileIsWrittenBackAsItsFirst701Bytes", true,
                                LongCustomFile(), 0640, CustomSettings()}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.Name); });

struct NoWriteCase {
  const char* Name;
  bool WithFile;
  void (*Answer)(pty::Terminal&);
};

void PrintTo(const NoWriteCase& c, std::ostream* os) { *os << c.Name; }

class ExitQuestionNoTest : public QelE2eTest, public ::testing::WithParamInterface<NoWriteCase> {};

TEST_P(ExitQuestionNoTest, WritesNothing) {
  const NoWriteCase& c = GetParam();
  const Bytes before = CustomSettings();
  if (c.WithFile) WriteOldFile(SettingsPath(), before, 0644);
  time_t stamp = c.WithFile ? ModificationTime(SettingsPath()) : 0;
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  c.Answer(term);
  ExpectEnd(0);
  EXPECT_FALSE(pty::ScreenHas(term, NoticeLine1));
  if (c.WithFile) {
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_EQ(ModificationTime(SettingsPath()), stamp) << "the file was rewritten";
    EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
  } else {
    EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitQuestionNoTest,
    ::testing::Values(
        NoWriteCase{"SmallN", true, [](pty::Terminal& t) { pty::Send(t, "n"); }},
        NoWriteCase{"CapitalN", true, [](pty::Terminal& t) { pty::Send(t, "N"); }},
        NoWriteCase{"Esc", true, [](pty::Terminal& t) { pty::Press(t, pty::Key::Esc); }},
        NoWriteCase{"EscWithoutAFile", false,
                    [](pty::Terminal& t) { pty::Press(t, pty::Key::Esc); }},
        NoWriteCase{"RightButton", true, [](pty::Terminal& t) { pty::MouseClick(t, 40, 20, 2); }}),
    [](const ::testing::TestParamInfo<NoWriteCase>& info) { return std::string(info.param.Name); });

TEST_F(ExitQuestionE2eTest, TheButtonsLightUnderThePointerAndALeftClickOnYesSaves) {
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  const int white = Ansi(15), black = Ansi(0);

  pty::MouseMove(term, 52, 12);  // onto No
  ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, NoCol, 11) == DoubleTL; })) << Screen();
  EXPECT_EQ(pty::Cp437At(term, YesCol, 11), CornerTL);

  // A click between the buttons answers nothing; moving onto Yes afterwards
  // shows the dialog is still asking.
  pty::MouseClick(term, 40, 12);
  pty::MouseMove(term, 25, 12);
  ASSERT_TRUE(ScreenShows([&] { return pty::Cp437At(term, YesCol, 11) == DoubleTL; })) << Screen();
  EXPECT_EQ(pty::Cp437At(term, NoCol, 11), CornerTL);
  // Lit: a double frame in the text colours.
  EXPECT_EQ(pty::TextAt(term, YesCol, 11, 7), pty::Cp437ToUtf8("\xC9\xCD\xCD\xCD\xCD\xCD\xBB"));
  EXPECT_EQ(pty::TextAt(term, YesCol, 12, 7), pty::Cp437ToUtf8("\xBA Yes \xBA"));
  EXPECT_EQ(pty::TextAt(term, YesCol, 13, 7), pty::Cp437ToUtf8("\xC8\xCD\xCD\xCD\xCD\xCD\xBC"));
  EXPECT_EQ(pty::FgAt(term, YesCol, 11), white);
  EXPECT_EQ(pty::BgAt(term, YesCol, 11), black);

  pty::MouseClick(term, 25, 12);
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), DefaultSettings()), "");
  pty::MouseClick(term, 5, 5);  // a button dismisses the notice too
  ExpectEnd(0);
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), DefaultSettings()), "");
}

struct BreakCase {
  const char* Name;
  void (*Break)(pty::Terminal&);
};

void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.Name; }

class ExitQuestionBreakTest : public QelE2eTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(ExitQuestionBreakTest, EndsWith255AndLeavesTheFileAlone) {
  const Bytes before = CustomSettings();
  WriteOldFile(SettingsPath(), before, 0644);
  time_t stamp = ModificationTime(SettingsPath());
  Launch();
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  GetParam().Break(term);
  ExpectEnd(255);
  EXPECT_TRUE(pty::ScreenHas(term, "^C")) << Screen();
  EXPECT_FALSE(pty::ScreenHas(term, NoticeLine1));
  EXPECT_EQ(ReadBytes(SettingsPath()), before);
  EXPECT_EQ(ModificationTime(SettingsPath()), stamp);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, ExitQuestionBreakTest,
    ::testing::Values(BreakCase{"CtrlC", [](pty::Terminal& t) { pty::Send(t, "\x03"); }},
                      BreakCase{"Sigterm", [](pty::Terminal& t) { kill(t.Pid, SIGTERM); }},
                      BreakCase{"Sighup", [](pty::Terminal& t) { kill(t.Pid, SIGHUP); }}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.Name); });

TEST_F(ExitQuestionE2eTest, AReadOnlyFileEndsWithRuntimeError103AndStaysAsItWas) {
  const Bytes before = CustomSettings();
  WriteBytes(SettingsPath(), before, 0444);
  Launch();
  // A file that cannot be opened for writing is not loaded: the menu shows
  // the defaults (the file has the sound off).
  ASSERT_TRUE(ScreenShows([&] {
    return pty::ScreenHas(term, ConfigureTitle) || pty::ScreenHas(term, ExitQuestion);
  })) << Screen();
  if (pty::ScreenHas(term, ConfigureTitle)) {
    EXPECT_EQ(pty::TextAt(term, ConfigureItemCol + 1, 16, 12), "Sound Is On ") << Screen();
  }
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "y");
  ExpectEnd(103);
  EXPECT_FALSE(pty::ScreenHas(term, NoticeLine1));
  // "Runtime error 103 at XXXX:XXXX." on the terminal after it is restored.
  const std::regex report("Runtime error 103 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  EXPECT_TRUE(std::regex_search(pty::ScreenText(term), report)) << Screen();
  EXPECT_EQ(ReadBytes(SettingsPath()), before);
  EXPECT_EQ(ModeOf(SettingsPath()), 0444);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
}

}  // namespace

namespace {

// A file size limit (ulimit -f) plays a full disk: the write stops short.
// The program must not be killed by the limit's signal half-way through the
// save, with the terminal still in its modes and the temporary file left.
TEST_F(ExitQuestionE2eTest, AFileSizeLimitEndsWithRuntimeError101AndKeepsTheFile) {
  const Bytes before = CustomSettings();
  WriteOldFile(SettingsPath(), before, 0644);
  rlimit found{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &found), 0);
  rlimit small{300, found.rlim_max};  // the child inherits it
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Launch();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &found), 0);
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "y");
  ExpectEnd(101);
  EXPECT_FALSE(pty::ScreenHas(term, NoticeLine1));
  const std::regex report("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  EXPECT_TRUE(std::regex_search(pty::ScreenText(term), report)) << Screen();
  EXPECT_EQ(ReadBytes(SettingsPath()), before);
  EXPECT_EQ(settingsDir.Names(), std::vector<std::string>{"QEL.cfg"});
}

}  // namespace
