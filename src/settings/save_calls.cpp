#include "settings/save_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

int OpenFile(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }

// An unnamed file is named through its /proc entry; without /proc, the
// direct way, which needs a privilege ordinary users lack.
int LinkUnnamed(int fd, const char* path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  const int viaProc = errno;
  if (linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  errno = viaProc;
  return -1;
}

}  // namespace

SaveCalls SystemSaveCalls() {
  return {OpenFile, pwrite, pread,       fsync,  close, ftruncate,
          fchmod,   fchown, LinkUnnamed, rename, unlink};
}

SaveCalls SaveSystem = SystemSaveCalls();
