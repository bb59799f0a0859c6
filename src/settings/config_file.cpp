// The settings file: where it is, loading it, and replacing it safely.
#include "settings/config_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "settings/config_record.h"
#include "settings/save_calls.h"

namespace {

const char* const FileName = "QEL.cfg";

// Runtime error codes of a failed save.
constexpr int FileNotCreated = 103;
constexpr int DiskFull = 101;

// Where each step of a save reports its failure ("segment:offset").
const char* const AtCheck = "0001:0010";
const char* const AtCreate = "0001:0020";
const char* const AtWrite = "0001:0030";
const char* const AtFlush = "0001:0040";
const char* const AtReplace = "0001:0050";
const char* const AtInPlace = "0001:0060";

constexpr int MaxLinkHops = 40;

// How much of an old file an in-place rewrite keeps to put back.
constexpr off_t KeptBytesLimit = 1 << 20;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The DOS shell writes "QEL.CFG"; a file whose name differs only in letter
// case stands in for the exact name when that one does not exist.
std::string FileInUse(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return path;
  std::string dir = DirectoryOf(path);
  std::string name = NameOf(path);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return path;
  std::string found;
  while (dirent* e = readdir(d)) {
    // Of several variants the first in byte order wins, so the choice does
    // not depend on the order the directory lists them in.
    if (strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || found > e->d_name))
      found = e->d_name;
  }
  closedir(d);
  if (found.empty()) return path;
  return (dir == "/" ? "" : dir) + "/" + found;
}

// A symlinked settings file is written through to its target: follow the
// chain of links to the first name that is not a link (it may not exist).
bool FollowLinks(std::string& path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(static_cast<size_t>(st.st_size) + 256, '\0');
    ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) return false;
    target.resize(static_cast<size_t>(n));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return false;
}

bool ErrorMeansDiskFull(int err) { return err == ENOSPC || err == EFBIG || err == EDQUOT; }

// A refusal, or a name that is not there (a folder taken away meanwhile):
// the file cannot be made.
bool ErrorMeansNotCreated(int err) {
  return err == EPERM || err == EACCES || err == EROFS || err == ENOENT || err == ENOTDIR;
}

// The code for a failure reported by the system: a full disk is 101, a
// refusal 103 (the file cannot be made), every other failure its own error
// number. Numbers that are statuses of their own (1 not a terminal, 2 a bad
// option, 101, 103, 203, 255) would tell the user something else, so they
// become EIO.
int WriteFailureCode(int err) {
  if (ErrorMeansDiskFull(err)) return DiskFull;
  if (ErrorMeansNotCreated(err)) return FileNotCreated;
  for (int taken : {0, 1, 2, DiskFull, FileNotCreated, 203, 255})
    if (err == taken) return EIO;
  return err > 0 && err < 256 ? err : EIO;
}

// A file without any write bit is read-only for every user, root included,
// the way the DOS read-only attribute was.
bool HasWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The name a temporary file of this process has beside target while it is
// being put in place; a later run knows it by the process number.
const char* const TemporaryTag = ".tmp-";

std::string TemporaryName(const std::string& target) {
  return target + TemporaryTag + std::to_string(getpid());
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Temporary files left by a save that was killed: the process that made one
// is gone. Names from mkstemp (older versions) carry no process number and
// go once they are a minute old.
void RemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const std::string prefix = name + TemporaryTag;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string tail = entry.substr(prefix.size());
    const std::string path = (dir == "/" ? "" : dir) + "/" + entry;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool stale = false;
    if (AllDigits(tail) && tail.size() < 10) {
      const long pid = std::stol(tail);
      stale = pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    } else if (tail.size() == 6) {
      stale = time(nullptr) - st.st_mtime > 60;
    }
    if (stale) SaveSystem.Unlink(path.c_str());
  }
  closedir(d);
}

// Writes count bytes at offset, through short writes and interruptions.
bool WriteAllAt(int fd, const uint8_t* bytes, size_t count, off_t offset, int& err) {
  size_t done = 0;
  while (done < count) {
    ssize_t n =
        SaveSystem.PWrite(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that stops short with no error of its own means no room.
      err = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FlushToDisk(int fd, int& err) {
  for (;;) {
    if (SaveSystem.Fsync(fd) == 0) return true;
    if (errno != EINTR) {
      err = errno;
      return false;
    }
  }
}

// A file is closed only after its bytes have reached the disk: what close
// reports then (on Linux even an interruption has closed it) loses nothing.
void CloseFile(int fd) { SaveSystem.Close(fd); }

ConfigWriteResult Failed(int code, const char* location, const std::string& path, int err) {
  return {code, location, path, err};
}

const uint8_t* RecordBytes() { return reinterpret_cast<const uint8_t*>(&Config); }

// The safe route: the new bytes go to a file of their own beside the old
// one, reach the disk, and then take the old one's place in one step. An
// unnamed file where the file system has them, so a save that is killed
// leaves nothing; otherwise a name a later run knows as stale.
ConfigWriteResult ReplaceThroughNewFile(const std::string& target, const std::string& dir,
                                        const struct stat* old) {
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : NewFileMode();
  const std::string tempPath = TemporaryName(target);
  bool named = false;
  int fd = SaveSystem.Open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    SaveSystem.Unlink(tempPath.c_str());
    fd = SaveSystem.Open(tempPath.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
    named = true;
  }
  if (fd < 0) return Failed(FileNotCreated, AtCreate, target, errno);

  int err = 0;
  auto fail = [&](int code, const char* location) {
    if (fd >= 0) SaveSystem.Close(fd);
    if (named) SaveSystem.Unlink(tempPath.c_str());
    return Failed(code, location, target, err);
  };
  // Keeping the owner matters when root saves a user's file; an ordinary
  // user cannot give a file away, and the new file then stays theirs.
  if (old != nullptr && (old->st_uid != geteuid() || old->st_gid != getegid()))
    SaveSystem.Fchown(fd, old->st_uid, old->st_gid);
  if (SaveSystem.Fchmod(fd, mode) != 0) {
    err = errno;
    return fail(FileNotCreated, AtCreate);
  }
  if (!WriteAllAt(fd, RecordBytes(), ConfigRecordSize, 0, err))
    return fail(WriteFailureCode(err), AtWrite);
  if (!FlushToDisk(fd, err)) return fail(WriteFailureCode(err), AtFlush);
  if (!named) {
    if (SaveSystem.LinkFile(fd, tempPath.c_str()) != 0) {
      err = errno;
      return fail(WriteFailureCode(err), AtReplace);
    }
    named = true;
  }
  CloseFile(fd);
  fd = -1;
  if (SaveSystem.Rename(tempPath.c_str(), target.c_str()) != 0) {
    err = errno;
    return fail(WriteFailureCode(err), AtReplace);
  }
  // The new name reaches the disk with the directory; where a file system
  // cannot flush a directory the file is already in place, so that is no
  // failure.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return {.Path = target};
}

// Where no new file can take the old one's place (a directory the user
// cannot write, no room for a second copy, a rename refused, a file with
// several names), the file itself is rewritten: 701 bytes from its start,
// cut to them, flushed. A write that fails puts the old bytes back.
// Opened is false when the file could not even be opened.
ConfigWriteResult RewriteInPlace(const std::string& target, bool& opened) {
  opened = false;
  int fd = SaveSystem.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
  if (fd < 0) return Failed(FileNotCreated, AtInPlace, target, errno);
  opened = true;
  int err = 0;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    err = errno != 0 ? errno : EISDIR;
    SaveSystem.Close(fd);
    return Failed(FileNotCreated, AtInPlace, target, err);
  }
  // The old bytes, to put back if the new ones cannot be written. Loading
  // reads only the first 701, so of a huge file only those are kept.
  std::vector<uint8_t> old(
      static_cast<size_t>(std::clamp<off_t>(st.st_size, ConfigRecordSize, KeptBytesLimit)));
  size_t oldCount = 0;
  while (oldCount < old.size()) {
    ssize_t n = SaveSystem.PRead(fd, old.data() + oldCount, old.size() - oldCount,
                                 static_cast<off_t>(oldCount));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      SaveSystem.Close(fd);
      return Failed(WriteFailureCode(err), AtInPlace, target, err);
    }
    if (n == 0) break;
    oldCount += static_cast<size_t>(n);
  }

  const char* location = AtWrite;
  bool done = WriteAllAt(fd, RecordBytes(), ConfigRecordSize, 0, err);
  if (done && SaveSystem.Ftruncate(fd, ConfigRecordSize) != 0) {
    err = errno;
    done = false;
  }
  if (done) {
    location = AtFlush;
    done = FlushToDisk(fd, err);
  }
  if (!done) {
    int ignored = 0;
    WriteAllAt(fd, old.data(), oldCount, 0, ignored);
    SaveSystem.Ftruncate(fd, st.st_size);
    FlushToDisk(fd, ignored);
    SaveSystem.Close(fd);
    return Failed(WriteFailureCode(err), location, target, err);
  }
  CloseFile(fd);
  return {.Path = target};
}

}  // namespace

std::string ConfigFileGiven;

std::string ConfigFilePath() {
  if (!ConfigFileGiven.empty()) return ConfigFileGiven;
  std::string path = ConfigDir + "\\" + FileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    path.erase(0, 2);
  return path;
}

std::string ConfigFileInUse() { return FileInUse(ConfigFilePath()); }

bool LoadConfig() {
  std::string path = ConfigFileInUse();
  std::string target = path;
  if (FollowLinks(target)) RemoveStaleTemporaries(DirectoryOf(target), NameOf(target));
  SetDefaultConfig(Config);
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !HasWriteBit(st.st_mode)) {
    close(fd);
    return false;
  }
  // A short file keeps the defaults for the bytes it lacks; bytes past the
  // record are not read.
  ConfigRecord loaded;
  SetDefaultConfig(loaded);
  auto* bytes = reinterpret_cast<uint8_t*>(&loaded);
  size_t done = 0;
  bool failed = false;
  while (done < ConfigRecordSize) {
    ssize_t n = read(fd, bytes + done, ConfigRecordSize - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (!failed) Config = loaded;
  return !failed;
}

ConfigWriteResult WriteConfigFile() {
  std::string target = ConfigFileInUse();
  if (!FollowLinks(target)) return Failed(FileNotCreated, AtCheck, target, ELOOP);

  // What keeps the file from being written at all is found before a byte
  // is written.
  std::string dir = DirectoryOf(target);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return Failed(FileNotCreated, AtCheck, target, errno);
  if (!S_ISDIR(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, ENOTDIR);
  bool replacing = lstat(target.c_str(), &st) == 0;
  if (replacing && !S_ISREG(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, EISDIR);
  if (replacing && !HasWriteBit(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, EACCES);
  // A file the user may not write is not replaced by one of theirs.
  if (replacing && access(target.c_str(), W_OK) != 0)
    return Failed(FileNotCreated, AtCheck, target, errno);
  RemoveStaleTemporaries(dir, NameOf(target));

  // A new file in place of one with several names would part them: the
  // other names would keep the old settings.
  if (replacing && st.st_nlink > 1) {
    bool opened = false;
    return RewriteInPlace(target, opened);
  }
  ConfigWriteResult safe = ReplaceThroughNewFile(target, dir, replacing ? &st : nullptr);
  if (safe.Written() || !replacing) return safe;
  bool opened = false;
  ConfigWriteResult inPlace = RewriteInPlace(target, opened);
  // When the file could not be opened either, the first refusal is the
  // one to report.
  return inPlace.Written() || opened ? inPlace : safe;
}
