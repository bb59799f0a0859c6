#include "settings/config_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/save_config.h"
#include "qel_fixture.h"
#include "settings/config_record.h"
#include "temp_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const NoticeLine1 = "Changes will not take affect until the";
const char* const NoticeLine2 = "  next time you run Qelvorn.";

Bytes RecordBytes(const ConfigRecord& record) {
  auto* p = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

// A string field as the defaults build it: length, text, zeros.
Bytes Str(size_t capacity, const std::string& text) {
  Bytes field(capacity + 1, 0);
  field[0] = static_cast<uint8_t>(text.size());
  std::memcpy(field.data() + 1, text.data(), text.size());
  return field;
}

struct Span {
  size_t Offset;
  Bytes Expected;
};

// Every byte of the default record, field by field.
std::vector<Span> DefaultSpans() {
  std::vector<Span> spans = {
      {0, Str(12, "list.com")},
      {13, Str(12, "edlin.com")},
      {26, Str(12, "edlin.com")},
      {39, {11, 0, 14, 0, 9, 0, 15, 0}},
      {47, {14, 0, 12, 0, 11, 0, 15, 0}},
      {55, {11, 0, 14, 0, 9, 0, 14, 4}},
      {63, {15, 0, 14, 0}},
      {67, {15, 0, 14, 0, 12, 0, 14, 4}},
      {75, {11, 0, 12, 0, 14, 0, 15, 0}},
      {83, {14, 0, 15, 0, 12, 0, 9, 0}},
      {91, {15, 0, 15, 0, 14, 0, 12, 0}},
      {99, {7, 0, 15, 0, 12, 0, 14, 15, 5}},
      {108, {14, 0}},
  };
  for (size_t slot = 0; slot < 10; ++slot) spans.push_back({110 + 48 * slot, Str(47, "NONE")});
  spans.push_back({590, Bytes(30, 0)});  // +CD, +CL, +S of every slot
  spans.push_back({620, Bytes(9, 0)});   // the swap flags, archiver, exit, view, ZIP speed
  spans.push_back({629, {1, 1}});        // sound, duplicate check
  spans.push_back({631, Bytes(6, 0)});   // reserved
  spans.push_back({637, Str(63, "swap.qel")});
  return spans;
}

// A record's worth of bytes where every field holds something unusual: flags
// of 2..255, length bytes above their capacity, colours out of range.
Bytes Scrambled(size_t size = ConfigRecordSize) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

Bytes DefaultBytes() {
  ConfigRecord defaults;
  SetDefaultConfig(defaults);
  return RecordBytes(defaults);
}

class ConfigFileTest : public QelTest {
 protected:
  TempDir dir;
  std::string file = dir / "QEL.cfg";

  // The restart notice after each save is answered by the host's Esc when
  // the script is empty, as by any key.
  void SetUp() override {
    QelTest::SetUp();
    ConfigDir = dir.Path;
  }
};

TEST_F(ConfigFileTest, WithoutAFileTheDefaultsAreLoadedAndSavedAsTheirExactBytes) {
  std::memset(&Config, 0xEE, sizeof Config);
  LoadConfig();
  SaveConfig();

  Bytes saved = ReadBytes(file);
  ASSERT_EQ(saved.size(), ConfigRecordSize);
  EXPECT_EQ(RecordBytes(Config), saved);
  size_t next = 0;
  for (const Span& span : DefaultSpans()) {
    ASSERT_EQ(span.Offset, next) << "the table leaves a gap";
    Bytes actual(saved.begin() + static_cast<long>(span.Offset),
                 saved.begin() + static_cast<long>(span.Offset + span.Expected.size()));
    EXPECT_EQ(actual, span.Expected) << "at offset " << span.Offset;
    next = span.Offset + span.Expected.size();
  }
  EXPECT_EQ(next, ConfigRecordSize);
}

TEST_F(ConfigFileTest, AFileIsLoadedAndSavedByteForByte) {
  WriteBytes(file, Scrambled());
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled()) << "loading checks nothing and changes nothing";
  SaveConfig();
  EXPECT_EQ(ReadBytes(file), Scrambled());
}

TEST_F(ConfigFileTest, ALongerFileGivesItsFirst701BytesAndIsCutToThemBySaving) {
  WriteBytes(file, Scrambled(900));
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled());
  SaveConfig();
  EXPECT_EQ(ReadBytes(file), Scrambled());
}

TEST_F(ConfigFileTest, AShortFileKeepsTheDefaultsForTheBytesItLacks) {
  for (size_t length : {0, 1, 13, 400, 700}) {
    SCOPED_TRACE(length);
    WriteBytes(file, Scrambled(length));
    std::memset(&Config, 0xEE, sizeof Config);
    LoadConfig();
    Bytes expected = DefaultBytes();
    std::copy_n(Scrambled().begin(), length, expected.begin());
    EXPECT_EQ(RecordBytes(Config), expected);
  }
}

TEST_F(ConfigFileTest, ALengthByteAboveTheCapacityGivesAtMostTheCapacity) {
  Bytes bytes = DefaultBytes();
  bytes[0] = 200;                                  // ListProgram, capacity 12
  std::memcpy(&bytes[1], "ABCDEFGHIJKLMNOP", 16);  // runs on into EditProgram
  bytes[637] = 255;                                // SwapFileName, capacity 63
  std::memset(&bytes[638], 'S', 63);
  WriteBytes(file, bytes);
  LoadConfig();
  EXPECT_EQ(FieldText(Config.ListProgram, ProgramNameCapacity), "ABCDEFGHIJKL");
  EXPECT_EQ(FieldText(Config.SwapFileName, SwapFileNameCapacity), std::string(63, 'S'));
  EXPECT_EQ(Config.ListProgram[0], 200) << "the byte itself is kept for saving";
}

TEST_F(ConfigFileTest, ATrailingSeparatorInTheDirectoryReachesTheSameFile) {
  WriteBytes(file, Scrambled());
  ConfigDir = dir.Path + "\\";
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled());
}

TEST_F(ConfigFileTest, AFileNamedInOtherLetterCaseIsReadAndReplaced) {
  WriteBytes(dir / "QEL.CFG", Scrambled());
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled());
  Config.SoundOn = 0;
  SaveConfig();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"QEL.CFG"});
  EXPECT_EQ(ReadBytes(dir / "QEL.CFG"), RecordBytes(Config));
}

TEST_F(ConfigFileTest, TheExactNameWinsOverAnotherLetterCase) {
  WriteBytes(dir / "qel.CFG", Bytes(ConfigRecordSize, 0x11));
  WriteBytes(file, Scrambled());
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled());
  SaveConfig();
  EXPECT_EQ(ReadBytes(dir / "qel.CFG"), Bytes(ConfigRecordSize, 0x11));
}

TEST_F(ConfigFileTest, ASymlinkedFileIsWrittenThroughToItsTarget) {
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  WriteBytes(dir / "real/settings.bin", Scrambled(), 0640);
  ASSERT_EQ(symlink("real/settings.bin", file.c_str()), 0);
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), Scrambled());
  SetDefaultConfig(Config);
  SaveConfig();

  struct stat st;
  ASSERT_EQ(lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays";
  EXPECT_EQ(ReadBytes(dir / "real/settings.bin"), DefaultBytes());
  EXPECT_EQ(ModeOf(dir / "real/settings.bin"), 0640);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QEL.cfg", "real"}));
}

TEST_F(ConfigFileTest, ADanglingSymlinkGetsItsTargetCreated) {
  ASSERT_EQ(symlink((dir / "elsewhere.cfg").c_str(), file.c_str()), 0);
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), DefaultBytes());
  SaveConfig();
  EXPECT_EQ(ReadBytes(dir / "elsewhere.cfg"), DefaultBytes());
}

TEST_F(ConfigFileTest, TheReplacedFileKeepsItsPermissionBits) {
  for (mode_t mode : {0600, 0640, 0666, 0604}) {
    SCOPED_TRACE(mode);
    WriteBytes(file, Scrambled(), mode);
    SaveConfig();
    EXPECT_EQ(ModeOf(file), static_cast<int>(mode));
    EXPECT_EQ(ReadBytes(file), RecordBytes(Config));
  }
}

TEST_F(ConfigFileTest, ANewFileGetsTheUsualModeUnderTheUmask) {
  mode_t old = umask(027);
  SaveConfig();
  umask(old);
  EXPECT_EQ(ModeOf(file), 0640);
}

TEST_F(ConfigFileTest, ASaveShowsTheRestartNotice) {
  bool shown = false;
  host.WhenIdle([&] {
    std::string rows;
    for (int row = 1; row <= ScreenRows; ++row) rows += RowText(row) + "\n";
    shown =
        rows.find(NoticeLine1) != std::string::npos && rows.find(NoticeLine2) != std::string::npos;
    host.Key(' ');
  });
  SaveConfig();
  EXPECT_TRUE(shown);
  EXPECT_EQ(host.Starved, 0);
}

// A file with no write bit is read-only for every user, root included.
TEST_F(ConfigFileTest, AReadOnlyFileGivesTheDefaultsAndCannotBeSaved) {
  WriteBytes(file, Scrambled(), 0444);
  LoadConfig();
  EXPECT_EQ(RecordBytes(Config), DefaultBytes());

  // The report line, then which file and why.
  EXPECT_EXIT(SaveConfig(), testing::ExitedWithCode(103),
              "Runtime error 103 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"
              "qelcfg: cannot write [^\n]*/QEL\\.cfg: Permission denied\r\n");
  EXPECT_EQ(ReadBytes(file), Scrambled());
  EXPECT_EQ(ModeOf(file), 0444);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"QEL.cfg"});
}

struct UncreatableCase {
  const char* Name;
  void (*Arrange)(const TempDir& dir);  // leaves ConfigDir pointing where the file cannot go
};

const UncreatableCase UncreatableCases[] = {
    {"missing directory", [](const TempDir& d) { ConfigDir = d / "missing"; }},
    {"directory is a file",
     [](const TempDir& d) {
       WriteBytes(d / "plain", Bytes(3, 1));
       ConfigDir = d / "plain";
     }},
    {"QEL.cfg is a directory", [](const TempDir& d) { mkdir((d / "QEL.cfg").c_str(), 0755); }},
    {"link to a missing directory",
     [](const TempDir& d) { EXPECT_EQ(symlink("nowhere/x.cfg", (d / "QEL.cfg").c_str()), 0); }},
    {"link loop",
     [](const TempDir& d) { EXPECT_EQ(symlink("QEL.cfg", (d / "QEL.cfg").c_str()), 0); }},
};

TEST_F(ConfigFileTest, AFileThatCannotBeCreatedEndsWith103) {
  for (const UncreatableCase& c : UncreatableCases) {
    SCOPED_TRACE(c.Name);
    TempDir scratch;
    ConfigDir = scratch.Path;
    c.Arrange(scratch);
    std::vector<std::string> before = scratch.Names();
    EXPECT_EXIT(SaveConfig(), testing::ExitedWithCode(103), "Runtime error 103 at");
    EXPECT_EQ(scratch.Names(), before) << "nothing is left behind";
  }
}

// Root may write into any directory, so the child becomes an ordinary user.
TEST_F(ConfigFileTest, AnUnwritableDirectoryEndsWith103AndKeepsTheFile) {
  WriteBytes(file, Scrambled(), 0666);
  ASSERT_EQ(chmod(dir.Path.c_str(), 0555), 0);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::exit(2);
        SaveConfig();
      },
      testing::ExitedWithCode(103), "Runtime error 103 at");
  EXPECT_EQ(ReadBytes(file), Scrambled());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"QEL.cfg"});
}

void SaveWithFileSizeLimit(rlim_t limit) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit r{limit, limit};
  setrlimit(RLIMIT_FSIZE, &r);
  SaveConfig();
}

// A full disk, played by a file size limit: the temporary file cannot take
// all 701 bytes, and the old file stays as it was.
TEST_F(ConfigFileTest, AFullDiskEndsWith101AndKeepsTheOldFile) {
  WriteBytes(file, Scrambled());
  SetDefaultConfig(Config);
  // The death test's captured stderr is a file too: the limit leaves room for
  // the report line.
  for (rlim_t limit : {64, 300, 700}) {
    SCOPED_TRACE(limit);
    EXPECT_EXIT(SaveWithFileSizeLimit(limit), testing::ExitedWithCode(101), "Runtime error 101 at");
    EXPECT_EQ(ReadBytes(file), Scrambled());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"QEL.cfg"});
  }
}

struct PathCase {
  const char* Dir;
  const char* Path;
};

// The DOS way of naming the file, made a POSIX path.
const PathCase PathCases[] = {
    {"", "/QEL.cfg"},
    {"C:", "/QEL.cfg"},
    {"c:", "/QEL.cfg"},
    {"C:\\QEL", "/QEL/QEL.cfg"},
    {"C:\\QEL\\", "/QEL//QEL.cfg"},
    {"D:qel", "qel/QEL.cfg"},
    {"qel", "qel/QEL.cfg"},
    {"/home/u/qel", "/home/u/qel/QEL.cfg"},
    {"/home/u/qel/", "/home/u/qel//QEL.cfg"},
    {"C:\\My Dir\\qel", "/My Dir/qel/QEL.cfg"},
    {"1:", "1:/QEL.cfg"},
    {"/a:b", "/a:b/QEL.cfg"},
};

TEST(ConfigFilePathTest, BackslashesBecomeSlashesAndALeadingDriveGoes) {
  std::string saved = ConfigDir;
  for (const PathCase& c : PathCases) {
    ConfigDir = c.Dir;
    EXPECT_EQ(ConfigFilePath(), c.Path) << "ConfigDir \"" << c.Dir << "\"";
  }
  ConfigDir = saved;
}

}  // namespace
