// The options that read and change the settings file from a script: the
// built qelcfg run without a terminal, its output, exit status and the file's
// bytes and modification time compared.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "qel_e2e.h"
#include "run_program.h"

namespace {

using Words = std::vector<std::string>;

// Fixture for the options that need no terminal: it owns one fresh folder and runs the built
// program through RunProgram, with no pseudo-terminal at all.
class TextOptionsTest : public ::testing::Test {
 protected:
  TempDir dir;

  std::string SettingsPath() const { return dir / "QEL.cfg"; }

  ProgramRun Run(const Words& args, const std::string& input = "") {
    // The environment is only QEL, pointing at dir, and PATH, so a run without --file reads and
    // writes dir's QEL.cfg; input becomes the program's standard input.
    return RunProgram(QELCFG_BINARY, args, {"QEL=" + dir.Path, "PATH=/usr/bin:/bin"}, input);
  }
};

// A snapshot taken by Freeze and compared by Unchanged; Modified stays zero when the file does not
// exist.
struct FileState {
  Bytes Content;
  timespec Modified{};
  bool Exists = false;
};

// A file's bytes and modification time, set well in the past first so that a
// write cannot hide within the clock's resolution.
FileState Freeze(const std::string& path) {
  // Both the access and the modification time go back to second 1000000000; on a missing file the
  // call fails without effect and Exists below comes out false.
  const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path.c_str(), past, 0);
  FileState state;
  struct stat st;
  state.Exists = stat(path.c_str(), &st) == 0;
  if (state.Exists) state.Modified = st.st_mtim;
  state.Content = ReadBytes(path);
  return state;
}

::testing::AssertionResult Unchanged(const std::string& path, const FileState& before) {
  FileState now;
  struct stat st;
  now.Exists = stat(path.c_str(), &st) == 0;
  if (now.Exists != before.Exists)
    return ::testing::AssertionFailure() << (now.Exists ? "file created" : "file removed");
  if (!now.Exists) return ::testing::AssertionSuccess();
  if (ReadBytes(path) != before.Content) return ::testing::AssertionFailure() << "bytes changed";
  if (st.st_mtim.tv_sec != before.Modified.tv_sec || st.st_mtim.tv_nsec != before.Modified.tv_nsec)
    return ::testing::AssertionFailure() << "modification time changed";
  return ::testing::AssertionSuccess();
}

// The lines of a --print output after its comment line.
Words Settings(const std::string& print) {
  // Skips up to the first line end, so the comment line is dropped, then cuts one line per line
  // end. For "# c\na = 1\nb = 2\n": at 3 gives "a = 1", at 9 gives "b = 2", and at 15 stops
  // because no byte follows.
  Words lines;
  size_t at = print.find('\n');
  while (at != std::string::npos && at + 1 < print.size()) {
    size_t end = print.find('\n', at + 1);
    lines.push_back(print.substr(at + 1, end - at - 1));
    at = end;
  }
  return lines;
}

// Splits at the first " = "; the value keeps a string's quotes, which OtherValue looks for.
std::string KeyOf(const std::string& line) { return line.substr(0, line.find(" = ")); }
std::string ValueOf(const std::string& line) { return line.substr(line.find(" = ") + 3); }

// A value other than the one shown, for every kind of setting.
std::string OtherValue(const std::string& shown, size_t index) {
  // Flags, archivers and the max/fast word swap with their partner word.
  static const std::map<std::string, std::string> words = {{"yes", "no"},      {"no", "yes"},
                                                           {"pkpak", "pkzip"}, {"pkzip", "pkpak"},
                                                           {"max", "fast"},    {"fast", "max"}};
  if (words.count(shown) != 0) return words.at(shown);
  // A string becomes the UTF-8 "É" (one byte in code page 437), then X and the index, e.g. "ÉX3",
  // short enough for a 12-byte field.
  if (shown.front() == '"')
    return "\xC3\x89"
           "X" +
           std::to_string(index);  // ÉX<n>
  // Numbers move by 100 within a byte: 7 gives 107, and 200 gives 44.
  return std::to_string((std::stoi(shown) + 100) % 256);
}

// A file no screen would write: every code in the texts, length bytes past
// the capacity, flags of 2 to 255, colours above 15, odd reserved bytes.
Bytes OddSettings() {
  // Every byte follows i * 131 + 7 modulo 256 (byte 1 is 138), so flags, colours and reserved
  // bytes take values no screen writes. The lines below then set the length bytes by hand.
  Bytes r(701);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<uint8_t>(i * 131 + 7);
  // The list name is exactly at its capacity of 12.
  r[0] = 12;
  r[13] = 200;  // past the capacity of 12
  r[26] = 0;    // empty
  // Slot lengths 40 to 49, then slot 1 past the 47 a path holds.
  for (size_t k = 0; k < 10; ++k) r[110 + 48 * k] = static_cast<uint8_t>(40 + k);
  r[110] = 255;
  r[637] = 63;
  return r;
}

// The same record padded to 800 bytes with 0xAA, to check the bytes past the 701 of the record.
Bytes Longer(Bytes r) {
  r.resize(800, 0xAA);
  return r;
}

// Each key starts from a fresh default file, so only one setting differs when print is compared
// with the defaults line for line.
TEST_F(TextOptionsTest, EveryPrintedKeyRoundTripsThroughSetAndGet) {
  WriteBytes(SettingsPath(), DefaultSettings());
  ProgramRun first = Run({"--print"});
  ASSERT_EQ(first.Status, 0) << first.Err;
  const Words defaults = Settings(first.Out);
  ASSERT_FALSE(defaults.empty());
  for (size_t i = 0; i < defaults.size(); ++i) {
    const std::string key = KeyOf(defaults[i]);
    const std::string value = OtherValue(ValueOf(defaults[i]), i);
    WriteBytes(SettingsPath(), DefaultSettings());
    ProgramRun set = Run({"--set", key + "=" + value});
    ASSERT_EQ(set.Status, 0) << key << ": " << set.Err;
    ProgramRun get = Run({"--get", key});
    EXPECT_EQ(get.Out, value + "\n") << key;
    Words expected = defaults;
    // --get prints a string bare, while --print quotes it.
    expected[i] = key + " = " + (ValueOf(defaults[i]).front() == '"' ? "\"" + value + "\"" : value);
    EXPECT_EQ(Settings(Run({"--print"}).Out), expected) << "after setting " << key;
    EXPECT_EQ(ReadBytes(SettingsPath()).size(), 701u);
  }
}

// With no file, print says defaults are shown, writes no file, and lists the same settings as a
// default file does.
TEST_F(TextOptionsTest, PrintNamesTheFileOrSaysThatDefaultsAreShown) {
  ProgramRun missing = Run({"--print"});
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out.substr(0, missing.Out.find('\n')),
            "# QEL defaults: " + SettingsPath() + " does not exist");
  EXPECT_FALSE(Freeze(SettingsPath()).Exists) << "reading wrote a file";

  WriteBytes(SettingsPath(), DefaultSettings());
  ProgramRun present = Run({"--print"});
  EXPECT_EQ(present.Out.substr(0, present.Out.find('\n')), "# QEL settings from " + SettingsPath());
  EXPECT_EQ(Settings(present.Out), Settings(missing.Out));

  // --file takes the place of the file in QEL.
  TempDir other;
  Bytes odd = DefaultSettings();
  PutString(odd, 0, "other.exe");
  WriteBytes(other / "mine.cfg", odd);
  // --file works both as two words and, below, as --file=PATH.
  ProgramRun given = Run({"--print", "--file", other / "mine.cfg"});
  EXPECT_EQ(given.Out.substr(0, given.Out.find('\n')), "# QEL settings from " + other / "mine.cfg");
  EXPECT_EQ(Settings(given.Out)[0], "list-program = \"other.exe\"");
  EXPECT_EQ(Run({"--get", "list-program", "--file=" + other / "mine.cfg"}).Out, "other.exe\n");
}

TEST_F(TextOptionsTest, NamesAreShownInUtf8WithoutQuotesByGet) {
  Bytes r = DefaultSettings();
  // The bytes 0x82, 0xE9 and 0x01 come out as é, Θ and ☺; the spaces and inner quotes are printed
  // as they are, inside the outer quotes.
  PutString(r, 110, "C:\\\x82T\xE9\\\x01 \"A\" ");
  WriteBytes(SettingsPath(), r);
  EXPECT_EQ(Run({"--get", "slot.1.path"}).Out, "C:\\éTΘ\\☺ \"A\" \n");
  // Index 74 is the slot.1.path line in the print order.
  EXPECT_EQ(Settings(Run({"--print"}).Out)[74], "slot.1.path = \"C:\\éTΘ\\☺ \"A\" \"");
  // The way back converts UTF-8 to code page 437: Ç is stored as 0x80 and ☺ as 0x01, in slot 2 at
  // 110 + 48 = 158.
  ASSERT_EQ(Run({"--set", "slot.2.path=D:\\ÇA\\☺"}).Status, 0);
  Bytes expected = r;
  PutString(expected, 158,
            "D:\\\x80"
            "A\\\x01");
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), expected), "");
}

// Every case runs twice, against an existing file and against none. Each must end with status 2,
// print nothing on standard output, and leave the file, or its absence, exactly as it was.
TEST_F(TextOptionsTest, BadValuesAndUsageErrorsWriteNothingAndEndWithStatusTwo) {
  struct Case {
    Words Args;
    std::string Input;
    std::string Message;  // a part of the one line on standard error
  };
  const Case cases[] = {
      {{"--set", "nothing=1"}, "", "qelcfg: nothing is no setting"},
      {{"--set", "color.files.text-fg=256"}, "", "color.files.text-fg must be a colour number"},
      {{"--set", "sound=maybe"}, "", "sound must be yes or no"},
      {{"--set", "archiver=zip"}, "", "archiver must be pkpak or pkzip"},
      {{"--set", "list-program=thirteen.char"}, "", "list-program is 13 characters long"},
      {{"--set", "slot.1.path=" + std::string(48, 'x')}, "", "the field holds 47"},
      {{"--set", "edit-program=€"}, "", "edit-program holds \"€\" (U+20AC)"},
      {{"--set", "edit-program=a\x1b[2J"}, "", "control character U+001B"},
      {{"--set", "edit-program=\xC3"}, "", "is not UTF-8"},
      {{"--set", "sound"}, "", "qelcfg: sound is no KEY=VALUE pair"},
      {{"--set", "sound=no", "sound=yes"}, "", "sound is given more than once"},
      // A good change is not written when another one is bad.
      {{"--set", "sound=no", "swap.list=2"}, "", "swap.list must be yes or no"},
      {{"--set-from", "-"}, "sound = no\nbad line\n", "standard input:2: bad line is no"},
      {{"--set-from", "-"}, "# c\n\nlist-program = \"x\n", "standard input:3: list-program"},
      {{"--set-from", "/nonexistent/file"}, "", "cannot read /nonexistent/file"},
      {{"--get", "nothing"}, "", "qelcfg: nothing is no setting"},
      {{"--frobnicate"}, "", "qelcfg: unknown option --frobnicate (see qelcfg --help)"},
      {{"/m", "--set", "sound=no", "--x"}, "", "unknown option --x"},
      {{"--set"}, "", "--set needs a value"},
      {{"--print", "--set", "sound=no"}, "", "--print and --set cannot be combined"},
  };
  for (bool fileExists : {true, false}) {
    for (const Case& c : cases) {
      std::string what = c.Args[0] + " " + (c.Args.size() > 1 ? c.Args[1] : "");
      if (fileExists) {
        Bytes r = DefaultSettings();
        // Sound holds 7, a flag value no screen writes, so a rewrite would show in the bytes.
        r[629] = 7;
        WriteBytes(SettingsPath(), r);
      } else {
        unlink(SettingsPath().c_str());
      }
      FileState before = Freeze(SettingsPath());
      ProgramRun run = Run(c.Args, c.Input);
      EXPECT_EQ(run.Status, 2) << what;
      EXPECT_NE(run.Err.find(c.Message), std::string::npos) << what << ": " << run.Err;
      EXPECT_EQ(run.Out, "") << what;
      EXPECT_TRUE(Unchanged(SettingsPath(), before)) << what;
    }
  }
}

// Applying a file's own print changes no value, so the program must not write. The frozen
// modification time proves this for odd, 800-byte, 300-byte and default files.
TEST_F(TextOptionsTest, SetFromOfAFilesOwnPrintChangesNothing) {
  const Bytes odd = OddSettings();
  const Bytes short300(odd.begin(), odd.begin() + 300);
  for (const Bytes& content : {odd, Longer(odd), short300, DefaultSettings()}) {
    WriteBytes(SettingsPath(), content);
    FileState before = Freeze(SettingsPath());
    ProgramRun print = Run({"--print"});
    ASSERT_EQ(print.Status, 0);
    ProgramRun back = Run({"--set-from", "-"}, print.Out);
    EXPECT_EQ(back.Status, 0) << back.Err;
    EXPECT_TRUE(Unchanged(SettingsPath(), before)) << content.size() << " bytes";
  }
}

// The same print applied over a default file, and with no file at all, yields identical settings
// and a full 701-byte record.
TEST_F(TextOptionsTest, SetFromMakesAnotherFilePrintTheSame) {
  TempDir source;
  WriteBytes(source / "QEL.cfg", OddSettings());
  std::string printed = Run({"--print", "--file", source / "QEL.cfg"}).Out;
  WriteBytes(dir / "print.txt", Bytes(printed.begin(), printed.end()));

  for (bool exists : {true, false}) {
    if (exists)
      WriteBytes(SettingsPath(), DefaultSettings());
    else
      unlink(SettingsPath().c_str());
    ProgramRun set = Run({"--set-from", dir / "print.txt"});
    ASSERT_EQ(set.Status, 0) << set.Err;
    EXPECT_EQ(Settings(Run({"--print"}).Out), Settings(printed));
    EXPECT_EQ(ReadBytes(SettingsPath()).size(), 701u);
  }
}

// Bytes no setting covers, and the bytes of settings left as they were, stay
// as loaded; a missing file starts from the defaults.
TEST_F(TextOptionsTest, SetChangesOnlyTheBytesOfTheChangedSettings) {
  // The offsets are worked from the record: slot 3 lies at 110 + 2 * 48 = 206, sound at 629, and
  // the help text background at 109.
  Bytes odd = OddSettings();
  WriteBytes(SettingsPath(), odd);
  ASSERT_EQ(Run({"--set", "slot.3.path=AB", "sound=no", "color.help.text-bg=9"}).Status, 0);
  Bytes expected = odd;
  expected[206] = 2;  // slot 3: length, then the two characters; the rest stays
  expected[207] = 'A';
  expected[208] = 'B';
  expected[629] = 0;
  expected[109] = 9;
  EXPECT_EQ(ReadBytes(SettingsPath()), expected);

  // From a missing file the program starts at the defaults; setting sound to yes, its default,
  // leaves a plain default record.
  unlink(SettingsPath().c_str());
  ASSERT_EQ(Run({"--set", "sound=yes"}).Status, 0);
  EXPECT_EQ(SettingsDifference(ReadBytes(SettingsPath()), DefaultSettings()), "");
}

// A read-only file, and a folder that does not exist, both fail the write with status 103; the
// first keeps its bytes and time.
TEST_F(TextOptionsTest, AFailedWriteEndsWithTheSavesStatusAndKeepsTheFile) {
  WriteBytes(SettingsPath(), DefaultSettings(), 0444);
  FileState before = Freeze(SettingsPath());
  ProgramRun run = Run({"--set", "sound=no"});
  EXPECT_EQ(run.Status, 103);
  EXPECT_NE(run.Err.find("qelcfg: cannot write " + SettingsPath() + ": "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("(status 103)"), std::string::npos) << run.Err;
  EXPECT_TRUE(Unchanged(SettingsPath(), before));

  ProgramRun noFolder = Run({"--set", "sound=no", "--file", dir / "none/QEL.cfg"});
  EXPECT_EQ(noFolder.Status, 103) << noFolder.Err;
}

// Help reports the settings path and whether it exists; neither help nor version creates the file.
TEST_F(TextOptionsTest, HelpAndVersionNeedNoSettingsFile) {
  ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Settings file: " + SettingsPath() + "\n  (it does not exist"),
            std::string::npos)
      << help.Out;
  WriteBytes(dir / "x.cfg", DefaultSettings());
  EXPECT_NE(Run({"--help", "--file", dir / "x.cfg"}).Out.find(dir / "x.cfg\n  (it exists)"),
            std::string::npos);
  ProgramRun version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out.substr(0, 7), "qelcfg ");
  EXPECT_FALSE(Freeze(SettingsPath()).Exists);
}

// Without a terminal the screens refuse to start, whatever plain words come
// with them; the text options run.
TEST_F(TextOptionsTest, OnlyTheScreensNeedATerminal) {
  // Without a terminal every run that would start the screens ends with status 1 and a message; a
  // word like /m next to --print still lets the text option run.
  for (const Words& args : {Words{}, Words{"/nc"}, Words{"/m", "x"}, Words{"-h"}, Words{"/?"}}) {
    ProgramRun run = Run(args);
    EXPECT_EQ(run.Status, 1) << (args.empty() ? "" : args[0]);
    EXPECT_NE(run.Err, "");
  }
  EXPECT_EQ(Run({"--print", "/m"}).Status, 0);
}

}  // namespace

namespace {

using FileOptionE2eTest = QelE2eTest;

// The screens show and write the file --file names; the DOS words after it
// still count from the first plain word.
TEST_F(FileOptionE2eTest, TheScreensUseTheGivenFileAndKeepTheDosWords) {
  // A path with a space in it, outside QEL, with byte 620 set so that the first menu row reads
  // "Swap - YES".
  TempDir elsewhere;
  const std::string given = elsewhere / "set-up one.cfg";
  Bytes r = DefaultSettings();
  r[620] = 1;  // SwapOnList
  WriteBytes(given, r);
  // /m comes after the --file pair and still gives the monochrome bar.
  Launch({"--file", given, "/m"});
  ASSERT_TRUE(ScreenShows([&] {
    return pty::TextAt(term, ConfigureItemCol + 1, ConfigureFirstRow, 36) ==
               "List Program Name         Swap - YES" &&
           pty::BgAt(term, 21, 5) == Ansi(7);
  })) << Screen();
  EXPECT_TRUE(CellsAre(term, 20, 5, "L", Ansi(15), Ansi(7)));  // monochrome bar
  pty::Send(term, "o");                                        // sound off
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, " ");
  ExpectEnd(0);
  // The o key turned sound off, so only byte 629 differs; the settings folder stays empty because
  // the save went to the given file.
  r[629] = 0;
  EXPECT_EQ(SettingsDifference(ReadBytes(given), r), "");
  EXPECT_TRUE(settingsDir.Names().empty());
}

// Plain words that look like help requests elsewhere are DOS words here:
// ignored, and "/m" as the second word still counts.
TEST_F(FileOptionE2eTest, PlainWordsStillReachTheScreens) {
  // -h starts no help text here; the screens start and still honour /m as the second word.
  Launch({"-h", "/m"});
  ASSERT_TRUE(ScreenShows([&] {
    return pty::TextAt(term, ConfigureTitleCol, ConfigureTitleRow, 13) == ConfigureTitle &&
           pty::BgAt(term, 21, 5) == Ansi(7);
  })) << Screen();
  EXPECT_TRUE(CellsAre(term, 21, 5, "ist Program Name", Ansi(0), Ansi(7)));
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
}

}  // namespace
