// The settings file: where it is, loading it, and replacing it safely.
#include "settings/config_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "settings/config_record.h"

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

constexpr int MaxLinkHops = 40;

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

// The code for a failure reported by the system: a full disk is 101, every
// other failure its own error number (always below 256 here).
int WriteFailureCode(int err) {
  if (ErrorMeansDiskFull(err)) return DiskFull;
  return err > 0 && err < 256 ? err : EIO;
}

// A file without any write bit is read-only for every user, root included,
// the way the DOS read-only attribute was.
bool HasWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// Keeping the owner matters when root saves a user's file. An ordinary user
// cannot give a file away; the new file then stays theirs, which is no
// failure.
bool KeepOwner(int fd, const struct stat& old) {
  if (old.st_uid == geteuid() && old.st_gid == getegid()) return true;
  return fchown(fd, old.st_uid, old.st_gid) == 0;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size, int& err) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, bytes + done, size - done);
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

ConfigWriteResult Failed(int code, const char* location, const std::string& path, int err) {
  return {code, location, path, err};
}

// The temporary file is dropped and the old file stays as it was.
ConfigWriteResult FailSave(int fd, const std::string& tempPath, int code, const char* location,
                           const std::string& path, int err) {
  if (fd >= 0) close(fd);
  if (!tempPath.empty()) unlink(tempPath.c_str());
  return Failed(code, location, path, err);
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

  // Everything that keeps the file from being created is found before a
  // byte is written.
  std::string dir = DirectoryOf(target);
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return Failed(FileNotCreated, AtCheck, target, errno);
  if (!S_ISDIR(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, ENOTDIR);
  if (access(dir.c_str(), W_OK | X_OK) != 0) return Failed(FileNotCreated, AtCheck, target, errno);
  bool replacing = lstat(target.c_str(), &st) == 0;
  if (replacing && !S_ISREG(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, EISDIR);
  if (replacing && !HasWriteBit(st.st_mode)) return Failed(FileNotCreated, AtCheck, target, EACCES);
  if (replacing && access(target.c_str(), W_OK) != 0)
    return Failed(FileNotCreated, AtCheck, target, errno);

  std::string tempPath = target + ".tmp-XXXXXX";
  int fd = mkstemp(tempPath.data());
  if (fd < 0) return Failed(FileNotCreated, AtCreate, target, errno);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (replacing) KeepOwner(fd, st);
  if (fchmod(fd, replacing ? (st.st_mode & 07777) : NewFileMode()) != 0)
    return FailSave(fd, tempPath, FileNotCreated, AtCreate, target, errno);

  int err = 0;
  if (!WriteAll(fd, reinterpret_cast<const uint8_t*>(&Config), ConfigRecordSize, err))
    return FailSave(fd, tempPath, WriteFailureCode(err), AtWrite, target, err);
  if (fsync(fd) != 0) {
    err = errno;
    return FailSave(fd, tempPath, WriteFailureCode(err), AtFlush, target, err);
  }
  if (close(fd) != 0) {
    err = errno;
    return FailSave(-1, tempPath, WriteFailureCode(err), AtFlush, target, err);
  }
  if (rename(tempPath.c_str(), target.c_str()) != 0) {
    err = errno;
    return FailSave(-1, tempPath, WriteFailureCode(err), AtReplace, target, err);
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
