// The system calls a save of the settings file makes, gathered in one table
// so that a test can make any one of them fail the way a disk or a file
// system would. The program never changes the table.
#pragma once

#include <sys/types.h>

struct SaveCalls {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*PWrite)(int fd, const void* bytes, size_t count, off_t offset);
  ssize_t (*PRead)(int fd, void* bytes, size_t count, off_t offset);
  int (*Fsync)(int fd);
  int (*Close)(int fd);
  int (*Ftruncate)(int fd, off_t size);
  int (*Fchmod)(int fd, mode_t mode);
  int (*Fchown)(int fd, uid_t owner, gid_t group);
  // Gives an unnamed file (fd) the name path.
  int (*LinkFile)(int fd, const char* path);
  int (*Rename)(const char* from, const char* to);
  int (*Unlink)(const char* path);
};

// The calls a save makes; the system's own unless a test replaced one.
extern SaveCalls SaveSystem;

// The system's own calls, for putting the table back.
SaveCalls SystemSaveCalls();
