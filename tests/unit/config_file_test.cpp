#include "settings/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/save_config.h"
#include "qel_fixture.h"
#include "settings/config_record.h"
#include "settings/save_calls.h"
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

// Saves made as an ordinary user (root may write anywhere): the child
// becomes nobody, saves, and reports the result as its exit status.
constexpr uid_t Nobody = 65534;
constexpr uid_t OtherUser = 1;  // daemon: neither root nor nobody

int SaveAsNobody() {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(Nobody) != 0 || setuid(Nobody) != 0) _exit(2);
    _exit(WriteConfigFile().Code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ino_t InodeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

struct OrdinaryUserCase {
  const char* Name;
  mode_t DirMode;
  uid_t FileOwner;
  mode_t FileMode;
  int Status;  // 0: saved
};

// Where no new file can take the old one's place but the file itself may be
// written, it is rewritten where it is.
const OrdinaryUserCase OrdinaryUserCases[] = {
    {"unwritable directory, writable file", 0555, 0, 0666, 0},
    {"unwritable directory, file of another user", 0555, 0, 0644, 103},
    {"sticky directory, another user's writable file", 01777, OtherUser, 0666, 0},
    {"sticky directory, another user's file", 01777, OtherUser, 0644, 103},
    {"writable directory, another user's file", 0777, OtherUser, 0644, 103},
};

TEST_F(ConfigFileTest, AnOrdinaryUserSavesWhereverTheFileItselfIsWritable) {
  for (const OrdinaryUserCase& c : OrdinaryUserCases) {
    SCOPED_TRACE(c.Name);
    TempDir scratch;
    ConfigDir = scratch.Path;
    const std::string path = scratch / "QEL.cfg";
    WriteBytes(path, Scrambled(), c.FileMode);
    ASSERT_EQ(chown(path.c_str(), c.FileOwner, c.FileOwner), 0);
    ASSERT_EQ(chmod(scratch.Path.c_str(), c.DirMode), 0);
    SetDefaultConfig(Config);

    EXPECT_EQ(SaveAsNobody(), c.Status);
    EXPECT_EQ(ReadBytes(path), c.Status == 0 ? DefaultBytes() : Scrambled());
    EXPECT_EQ(ModeOf(path), static_cast<int>(c.FileMode));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.FileOwner);
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"QEL.cfg"});
  }
}

TEST_F(ConfigFileTest, AFileWithSeveralNamesIsRewrittenUnderAllOfThem) {
  WriteBytes(file, Scrambled());
  ASSERT_EQ(link(file.c_str(), (dir / "other-name").c_str()), 0);
  const ino_t inode = InodeOf(file);
  SetDefaultConfig(Config);
  ASSERT_TRUE(WriteConfigFile().Written());
  EXPECT_EQ(ReadBytes(file), DefaultBytes());
  EXPECT_EQ(ReadBytes(dir / "other-name"), DefaultBytes());
  EXPECT_EQ(InodeOf(file), inode);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QEL.cfg", "other-name"}));
}

// A small file system of its own (root may mount one), filled up.
class FullFileSystemTest : public ConfigFileTest {
 protected:
  bool mounted = false;
  void SetUp() override {
    ConfigFileTest::SetUp();
    mounted = mount("tmpfs", dir.Path.c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!mounted) GTEST_SKIP() << "cannot mount a small file system here";
  }
  void TearDown() override {
    if (mounted) umount(dir.Path.c_str());
    ConfigFileTest::TearDown();
  }
  void Fill() {
    std::vector<uint8_t> block(4096, 0);
    int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
  }
};

TEST_F(FullFileSystemTest, TheOldFilesOwnSpaceTakesTheNewBytes) {
  WriteBytes(file, Scrambled());
  Fill();
  SetDefaultConfig(Config);
  ConfigWriteResult result = WriteConfigFile();
  EXPECT_TRUE(result.Written()) << result.Code;
  EXPECT_EQ(ReadBytes(file), DefaultBytes());
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QEL.cfg", "filler"}));
}

TEST_F(FullFileSystemTest, WithoutRoomEvenThereItEndsWith101AndKeepsTheOldFile) {
  WriteBytes(file, Bytes{});  // holds no block of the file system
  Fill();
  SetDefaultConfig(Config);
  EXPECT_EXIT(SaveConfig(), testing::ExitedWithCode(101), "Runtime error 101 at");
  EXPECT_EQ(ReadBytes(file), Bytes{});
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QEL.cfg", "filler"}));
}

// Every system call of a save, made to fail the way a disk or a file system
// can: once (the next attempt works) or from then on.
enum class Call { Open, PWrite, PRead, Fsync, Close, Ftruncate, Fchmod, LinkFile, Rename };

struct Injection {
  Call Which = Call::Open;
  bool Always = false;
  int Err = 0;
  bool RenameRefused = false;  // and every rename fails with EPERM
  int Seen = 0;
};
Injection injection;

bool Inject(Call call) {
  if (call == Call::Rename && injection.RenameRefused) {
    errno = EPERM;
    return true;
  }
  if (call != injection.Which) return false;
  if (++injection.Seen > 1 && !injection.Always) return false;
  errno = injection.Err;
  return true;
}

SaveCalls FaultyCalls() {
  SaveCalls calls = SystemSaveCalls();
  calls.Open = [](const char* p, int f, mode_t m) {
    return Inject(Call::Open) ? -1 : SystemSaveCalls().Open(p, f, m);
  };
  calls.PWrite = [](int fd, const void* b, size_t n, off_t at) -> ssize_t {
    return Inject(Call::PWrite) ? -1 : pwrite(fd, b, n, at);
  };
  calls.PRead = [](int fd, void* b, size_t n, off_t at) -> ssize_t {
    return Inject(Call::PRead) ? -1 : pread(fd, b, n, at);
  };
  calls.Fsync = [](int fd) { return Inject(Call::Fsync) ? -1 : fsync(fd); };
  calls.Close = [](int fd) {
    if (Inject(Call::Close)) {
      close(fd);  // as on Linux: the descriptor is gone whatever close says
      errno = injection.Err;
      return -1;
    }
    return close(fd);
  };
  calls.Ftruncate = [](int fd, off_t n) { return Inject(Call::Ftruncate) ? -1 : ftruncate(fd, n); };
  calls.Fchmod = [](int fd, mode_t m) { return Inject(Call::Fchmod) ? -1 : fchmod(fd, m); };
  calls.LinkFile = [](int fd, const char* p) {
    return Inject(Call::LinkFile) ? -1 : SystemSaveCalls().LinkFile(fd, p);
  };
  calls.Rename = [](const char* a, const char* b) {
    return Inject(Call::Rename) ? -1 : rename(a, b);
  };
  return calls;
}

struct FaultCase {
  Call Which;
  bool Always;
  int Err;
  int Code;       // 0: saved
  bool SameFile;  // saved in place (the file keeps its inode)
  bool RenameRefused = false;
};

const FaultCase FaultCases[] = {
    // Interrupted calls are repeated: the safe route goes through.
    {Call::PWrite, false, EINTR, 0, false},
    {Call::Fsync, false, EINTR, 0, false},
    {Call::Close, false, EINTR, 0, false},
    // One failure of the safe route: the file is rewritten in place.
    {Call::Open, false, EIO, 0, true},
    {Call::Fchmod, false, EPERM, 0, true},
    {Call::PWrite, false, ENOSPC, 0, true},
    {Call::PWrite, false, EDQUOT, 0, true},
    {Call::Fsync, false, EIO, 0, true},
    {Call::LinkFile, false, ENOENT, 0, true},
    {Call::Rename, false, EPERM, 0, true},
    {Call::Rename, false, EBUSY, 0, true},
    {Call::Rename, false, EXDEV, 0, true},
    // The in-place steps, where no rename is allowed.
    {Call::PRead, true, EIO, EIO, false, true},
    {Call::Ftruncate, true, EIO, EIO, false, true},
    {Call::PWrite, false, EINTR, 0, true, true},
    {Call::Fsync, true, EIO, EIO, false, true},
    // A close after the bytes reached the disk loses nothing.
    {Call::Close, true, EIO, 0, false},
    {Call::Close, true, EIO, 0, true, true},
    // Neither way works: the status says why, the old file stays.
    {Call::Open, true, EACCES, 103, false},
    {Call::Open, true, EROFS, 103, false},
    {Call::PWrite, true, ENOSPC, 101, false},
    {Call::PWrite, true, EFBIG, 101, false},
    {Call::PWrite, true, EIO, EIO, false},
    {Call::PWrite, true, EPERM, 103, false},
    {Call::Fsync, true, EIO, EIO, false},
    {Call::Fsync, true, ENETUNREACH, EIO, false},  // 101 is the disk-full status
    {Call::Rename, true, ENOENT, 0, true},         // the safe route fails, in place works
    {Call::PWrite, true, ENOENT, 103, false},      // 2 is the bad-option status
};

class SaveFaultTest : public ConfigFileTest {
 protected:
  void TearDown() override {
    SaveSystem = SystemSaveCalls();
    ConfigFileTest::TearDown();
  }
};

TEST_F(SaveFaultTest, EachFailingStepGivesTheWholeNewFileOrItsStatusAndTheOldFile) {
  for (const FaultCase& c : FaultCases) {
    SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(c.Which)
                                    << (c.Always ? " always " : " once ") << strerror(c.Err));
    WriteBytes(file, Scrambled(900), 0640);
    const ino_t inode = InodeOf(file);
    SetDefaultConfig(Config);
    injection = {c.Which, c.Always, c.Err, c.RenameRefused, 0};
    SaveSystem = FaultyCalls();
    ConfigWriteResult result = WriteConfigFile();
    SaveSystem = SystemSaveCalls();

    EXPECT_GT(injection.Seen, 0) << "the step was never reached";
    EXPECT_EQ(result.Code, c.Code);
    EXPECT_EQ(ReadBytes(file), c.Code == 0 ? DefaultBytes() : Scrambled(900));
    if (c.Code == 0) {
      EXPECT_EQ(InodeOf(file) == inode, c.SameFile);
    }
    EXPECT_EQ(ModeOf(file), 0640);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"QEL.cfg"});
  }
}

TEST_F(SaveFaultTest, ANewFileThatCannotBeWrittenLeavesNothing) {
  const FaultCase cases[] = {
      {Call::Open, true, ENOSPC, 103, false},
      {Call::PWrite, true, ENOSPC, 101, false},
      {Call::Fsync, true, EIO, EIO, false},
      {Call::Rename, true, EPERM, 103, false},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Which));
    injection = {c.Which, c.Always, c.Err, false, 0};
    SaveSystem = FaultyCalls();
    EXPECT_EQ(WriteConfigFile().Code, c.Code);
    SaveSystem = SystemSaveCalls();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{});
  }
}

// Where the file system has no unnamed files, the temporary file has a
// name that a later run knows as stale once its process is gone.
TEST_F(SaveFaultTest, NamedTemporaryFilesOfEndedProcessesAreRemoved) {
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = file + ".tmp-" + std::to_string(gone);
  const std::string living = file + ".tmp-" + std::to_string(getppid());
  WriteBytes(stale, Bytes(100, 1));
  WriteBytes(living, Bytes(100, 2));
  WriteBytes(dir / "QEL.cfg.tmp-unrelated-name", Bytes(3, 3));

  LoadConfig();
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"QEL.cfg.tmp-" + std::to_string(getppid()),
                                                   "QEL.cfg.tmp-unrelated-name"}));

  WriteBytes(stale, Bytes(100, 1));
  SaveSystem.Open = [](const char* p, int f, mode_t m) {
    if (f & __O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return SystemSaveCalls().Open(p, f, m);
  };
  ASSERT_TRUE(WriteConfigFile().Written());
  EXPECT_EQ(ReadBytes(file), RecordBytes(Config));
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"QEL.cfg", "QEL.cfg.tmp-" + std::to_string(getppid()),
                                      "QEL.cfg.tmp-unrelated-name"}));
}

// A save killed at any moment leaves the whole old or the whole new record,
// and whatever temporary file it leaves goes with the next run.
TEST_F(ConfigFileTest, ASaveKilledAtAnyMomentLeavesAWholeRecord) {
  const Bytes first = Scrambled();
  Bytes second = DefaultBytes();
  WriteBytes(file, first);
  const char* triesText = std::getenv("QEL_KILL_TRIES");
  const int tries = triesText != nullptr ? std::atoi(triesText) : 40;
  std::srand(static_cast<unsigned>(getpid()));
  int leftBehind = 0;
  for (int i = 0; i < tries; ++i) {
    pid_t saver = fork();
    if (saver == 0) {
      for (int n = 0;; ++n) {
        std::memcpy(&Config, (n % 2 ? first : second).data(), ConfigRecordSize);
        WriteConfigFile();
      }
    }
    usleep(static_cast<useconds_t>(200 + std::rand() % 3000));
    kill(saver, SIGKILL);
    waitpid(saver, nullptr, 0);
    Bytes now = ReadBytes(file);
    ASSERT_TRUE(now == first || now == second) << "torn after try " << i;
    if (dir.Names().size() != 1) ++leftBehind;
    LoadConfig();
    ASSERT_EQ(dir.Names(), std::vector<std::string>{"QEL.cfg"}) << "after try " << i;
  }
  RecordProperty("KillTries", tries);
  RecordProperty("LeftBehindUntilNextRun", leftBehind);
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
