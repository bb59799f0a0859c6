// The pseudo-terminal harness itself, proven on /bin/sh and printf before it
// is trusted with qelcfg.
#include "pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <string>

namespace {

constexpr char Esc = '\x1b';

class PtyTerminalTest : public ::testing::Test {
 protected:
  pty::Terminal term;

  void RunShell(const std::string& script) {
    pty::LaunchOptions options;
    options.Program = "/bin/sh";
    options.Args = {"-c", script};
    options.Env = pty::CleanEnvironment("/nonexistent", "/tmp");
    std::string error;
    ASSERT_TRUE(pty::Launch(term, options, error)) << error;
  }
};

// Each check reads a cell that one part of the printf wrote: column 8 is the space after SGR 0, so
// it has default colours; column 12 is "W", set bright by SGR 97, which the harness must report as
// colour 15 without bold.
TEST_F(PtyTerminalTest, DecodesTextColoursAndBoxDrawing) {
  // Red on blue at (5, 3); bright yellow on magenta by 256-colour SGR; bright
  // white by SGR 97; then a corner and a line in UTF-8.
  RunShell(
      "printf '\\033[3;5H\\033[31;44mRed\\033[0m \\033[38;5;11;48;5;5mYel"
      "\\033[97;40mW\\033[0m\\342\\224\\214\\342\\224\\200'");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitStatus(term), 0);
  EXPECT_EQ(pty::TextAt(term, 5, 3, 3), "Red");
  EXPECT_EQ(pty::FgAt(term, 5, 3), 1);
  EXPECT_EQ(pty::BgAt(term, 5, 3), 4);
  EXPECT_EQ(pty::FgAt(term, 8, 3), pty::DefaultColor);
  EXPECT_EQ(pty::BgAt(term, 8, 3), pty::DefaultColor);
  EXPECT_EQ(pty::TextAt(term, 9, 3, 3), "Yel");
  EXPECT_EQ(pty::FgAt(term, 9, 3), 11);
  EXPECT_EQ(pty::BgAt(term, 11, 3), 5);
  EXPECT_EQ(pty::FgAt(term, 12, 3), 15);
  EXPECT_FALSE(pty::BoldAt(term, 12, 3));
  EXPECT_EQ(pty::BgAt(term, 12, 3), 0);
  // The UTF-8 corner and line are mapped back to CP437 codes 218 and 196, and TextAt must match
  // what Cp437ToUtf8 produces from those same two codes.
  EXPECT_EQ(pty::Cp437At(term, 13, 3), 218);
  EXPECT_EQ(pty::Cp437At(term, 14, 3), 196);
  EXPECT_EQ(pty::TextAt(term, 13, 3, 2), pty::Cp437ToUtf8("\xDA\xC4"));
  EXPECT_TRUE(pty::ScreenHas(term, "Red Yel"));
}

TEST_F(PtyTerminalTest, DosColoursMapToAnsiWithRedAndBlueSwapped) {
  struct Case {
    int Dos, Ansi;
  };
  // DOS numbers colours with blue as bit 0 and red as bit 2, ANSI the other way round, so the two
  // bits swap: 6 (binary 110) becomes 3 (011), and 9 becomes 12; 0, 5, 7 and 15 stay the same.
  for (Case c : {Case{0, 0}, Case{1, 4}, Case{4, 1}, Case{5, 5}, Case{6, 3}, Case{7, 7},
                 Case{9, 12}, Case{11, 14}, Case{12, 9}, Case{14, 11}, Case{15, 15}})
    EXPECT_EQ(pty::AnsiFromDos(c.Dos), c.Ansi) << "DOS colour " << c.Dos;
}

TEST_F(PtyTerminalTest, Cp437GlyphsRoundTrip) {
  // Code 0 is left out; every other code must come back as itself after the trip through Unicode.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = pty::Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(pty::UnicodeToCp437(glyph), code == 255 ? 255 : code) << "code " << code;
  }
  EXPECT_EQ(pty::UnicodeToCp437(U' '), 32);
  // A character CP437 has no glyph for yields -1.
  EXPECT_EQ(pty::UnicodeToCp437(U'\u4E00'), -1);
}

TEST_F(PtyTerminalTest, AnswersTheProgramsCursorQuery) {
  // The shell asks where the cursor is and prints the answer it gets back
  // with the escape made visible.
  RunShell(
      "stty raw -echo; printf '\\033[5;7H\\033[6n'; "
      "a=$(dd bs=1 count=6 2>/dev/null | od -An -c | tr -d ' '); "
      "stty sane; printf '\\033[12;1HGOT%s' \"$a\"");
  ASSERT_TRUE(pty::WaitExit(term));
  // The shell reads exactly six bytes, the length of the reply for row 5, column 7; od -c shows
  // ESC as 033, and tr drops od's spaces, giving "033[5;7R".
  EXPECT_EQ(pty::TextAt(term, 1, 12, 11), "GOT033[5;7R");
}

// One case of bytes sent to a program: Setup is printed before anything is read, so it can switch
// modes that change what a key sends.
struct SentCase {
  const char* Name;
  std::string Setup;  // what the program writes first (modes it sets)
  std::function<void(pty::Terminal&)> Act;
  std::string Expected;  // hex of the bytes the program then reads
};

void PrintTo(const SentCase& c, std::ostream* os) { *os << c.Name; }

class PtySentBytesTest : public PtyTerminalTest, public ::testing::WithParamInterface<SentCase> {};

TEST_P(PtySentBytesTest, ReachTheProgramAsATerminalSendsThem) {
  const SentCase& c = GetParam();
  // Expected holds two hex digits per byte, so "1b5b41" makes dd read 3 bytes; reading any fewer
  // or more would cut the output short or hang until exit.
  size_t count = c.Expected.size() / 2;
  RunShell("stty raw -echo; printf '%s' '" + c.Setup +
           "'; printf 'READY\\r\\n'; "
           "x=$(dd bs=1 count=" +
           std::to_string(count) +
           " 2>/dev/null | od -An -v -tx1 | tr -d ' \\n'); stty sane; "
           "printf '\\033[10;1HHEX=%s;\\r\\n' \"$x\"");
  // READY appears only after raw mode and the Setup modes are in place, so keys sent earlier could
  // be echoed or read with the wrong mode.
  ASSERT_TRUE(pty::WaitUntil(term, [&] { return pty::ScreenHas(term, "READY"); }));
  c.Act(term);
  ASSERT_TRUE(pty::WaitExit(term));
  // The width adds 5 for the "HEX=" prefix and the closing ";".
  EXPECT_EQ(pty::TextAt(term, 1, 10, static_cast<int>(c.Expected.size()) + 5),
            "HEX=" + c.Expected + ";");
}

// Application cursor mode (DECCKM) makes the arrows send ESC O instead of ESC [, which is the
// difference between the first two cases.
const std::string AppCursor = std::string(1, Esc) + "[?1h";

INSTANTIATE_TEST_SUITE_P(
    Keys, PtySentBytesTest,
    ::testing::Values(SentCase{"UpInNormalCursorMode", "",
                               [](pty::Terminal& t) { pty::Press(t, pty::Key::Up); }, "1b5b41"},
                      SentCase{"UpInApplicationCursorMode", AppCursor,
                               [](pty::Terminal& t) { pty::Press(t, pty::Key::Up); }, "1b4f41"},
                      SentCase{"PageDown", "",
                               [](pty::Terminal& t) { pty::Press(t, pty::Key::PageDown); },
                               "1b5b367e"},
                      SentCase{"EnterIsCarriageReturn", "",
                               [](pty::Terminal& t) { pty::Press(t, pty::Key::Enter); }, "0d"},
                      SentCase{"EscAndCtrlC", "",
                               [](pty::Terminal& t) {
                                 // Esc and Ctrl-C must each go out as one raw byte, with nothing
                                 // added between them.
                                 pty::Press(t, pty::Key::Esc);
                                 pty::Send(t, "\x03");
                               },
                               "1b03"},
                      SentCase{"LeftClickAsSgrReport", "",
                               [](pty::Terminal& t) { pty::MouseClick(t, 25, 12); },
                               "1b5b3c303b32353b31324d"
                               "1b5b3c303b32353b31326d"},
                      SentCase{"MotionAndRightPress", "",
                               [](pty::Terminal& t) {
                                 // A move with no button held is reported as SGR code 35, 32 for
                                 // motion plus 3 for no button; the right button press that
                                 // follows is code 2.
                                 pty::MouseMove(t, 3, 4);
                                 pty::MousePress(t, 3, 4, 2);
                               },
                               "1b5b3c33353b333b344d"
                               "1b5b3c323b333b344d"}),
    [](const ::testing::TestParamInfo<SentCase>& info) { return std::string(info.param.Name); });

struct ModesCase {
  const char* Name;
  std::string Script;
  bool Restored;
  std::string Complaint;  // part of the explanation when not restored
};

void PrintTo(const ModesCase& c, std::ostream* os) { *os << c.Name; }

class PtyModesTest : public PtyTerminalTest, public ::testing::WithParamInterface<ModesCase> {};

// The case passes when IsRestored gives the expected verdict and its explanation contains
// Complaint; an empty Complaint matches any text, since find("") returns 0.
TEST_P(PtyModesTest, TellWhetherTheTerminalWasLeftAsFound) {
  RunShell(GetParam().Script);
  ASSERT_TRUE(pty::WaitExit(term));
  std::string what;
  EXPECT_EQ(pty::IsRestored(term, what), GetParam().Restored) << what;
  EXPECT_NE(what.find(GetParam().Complaint), std::string::npos) << what;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PtyModesTest,
    ::testing::Values(ModesCase{"NothingTouched", "printf x", true, ""},
                      ModesCase{"AllLeftOn",
                                "printf '\\033[?1049h\\033[?25l\\033[?1003h\\033[?1006h'", false,
                                "alternate screen"},
                      ModesCase{"CursorLeftHidden", "printf '\\033[?25l'", false, "cursor"},
                      ModesCase{"MouseLeftOn", "printf '\\033[?1000h\\033[?1006h'", false, "mouse"},
                      ModesCase{"AllSwitchedBack",
                                "printf '\\033[?1049h\\033[?25l\\033[?1003h\\033[?1006h"
                                "\\033[?1003l\\033[?1006l\\033[?25h\\033[?1049l'",
                                true, ""}),
    [](const ::testing::TestParamInfo<ModesCase>& info) { return std::string(info.param.Name); });

// Mode 1049 keeps the main screen aside while the alternate one is shown, so "main" must be back
// on row 1 and "ALT" gone once it is left.
TEST_F(PtyTerminalTest, LeavingTheAlternateScreenShowsTheMainScreenAgain) {
  RunShell(
      "printf 'main'; printf '\\033[?1049h\\033[HALT'; "
      "printf '\\033[?1049l\\r\\nafter'");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::TextAt(term, 1, 1, 4), "main");
  EXPECT_FALSE(pty::ScreenHas(term, "ALT"));
  EXPECT_TRUE(pty::ScreenHas(term, "after"));
}

// A normal exit reports its status with signal 0; a process ended by a signal reports status -1
// and the signal number instead.
TEST_F(PtyTerminalTest, ReportsExitStatusAndSignal) {
  RunShell("exit 7");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitStatus(term), 7);
  EXPECT_EQ(pty::ExitSignal(term), 0);

  pty::Terminal killed;
  pty::LaunchOptions options;
  options.Program = "/bin/sh";
  options.Args = {"-c", "kill -TERM $$"};
  options.Env = pty::CleanEnvironment("/nonexistent", "/tmp");
  std::string error;
  ASSERT_TRUE(pty::Launch(killed, options, error)) << error;
  ASSERT_TRUE(pty::WaitExit(killed));
  EXPECT_EQ(pty::ExitStatus(killed), -1);
  EXPECT_EQ(pty::ExitSignal(killed), SIGTERM);
}

TEST_F(PtyTerminalTest, CtrlCReachesTheProgramAsAnInterrupt) {
  // Byte 03 goes through the pseudo-terminal's line discipline, which turns it into SIGINT for the
  // shell; the trap turns that into status 42, proving the byte became a signal rather than input.
  RunShell("trap 'exit 42' INT; printf READY; while :; do sleep 1; done");
  ASSERT_TRUE(pty::WaitForText(term, 1, 1, "READY"));
  pty::Send(term, "\x03");
  ASSERT_TRUE(pty::WaitExit(term));
  EXPECT_EQ(pty::ExitStatus(term), 42);
}

TEST_F(PtyTerminalTest, TheEnvironmentIsTheCleanOne) {
  RunShell("printf '%s|%s|%s|%s' \"$TERM\" \"$QEL\" \"$LANG\" \"${NO_COLOR-unset}\"");
  ASSERT_TRUE(pty::WaitExit(term));
  // 41 columns is the whole expected line; QEL carries the settings directory passed first to
  // CleanEnvironment, and NO_COLOR must be absent, not merely empty.
  EXPECT_EQ(pty::TextAt(term, 1, 1, 41), "xterm-256color|/nonexistent|C.UTF-8|unset");
}

// exec keeps the shell's pid for sleep, so the pid saved is the process still running. The block
// ends the Terminal's life before the check, and its teardown must kill and reap it.
TEST_F(PtyTerminalTest, AProgramStillRunningIsKilledWhenTheTerminalGoes) {
  pid_t pid;
  {
    pty::Terminal running;
    pty::LaunchOptions options;
    options.Program = "/bin/sh";
    options.Args = {"-c", "printf up; exec sleep 60"};
    options.Env = pty::CleanEnvironment("/nonexistent", "/tmp");
    std::string error;
    ASSERT_TRUE(pty::Launch(running, options, error)) << error;
    ASSERT_TRUE(pty::WaitForText(running, 1, 1, "up"));
    pid = running.Pid;
  }
  EXPECT_NE(kill(pid, 0), 0);  // reaped, so no such process is left
}

}  // namespace
