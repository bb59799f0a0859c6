// Scratch directories and whole-file reads and writes for tests of the
// settings file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A fresh directory under /tmp, removed with everything in it (write bits
// given back first) when the object goes.
struct TempDir {
  std::string Path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string operator/(const std::string& name) const { return Path + "/" + name; }
  // The names in the directory, sorted, without "." and "..".
  std::vector<std::string> Names() const;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode = 0644);
// Permission bits of path (following links), or -1 when it does not exist.
int ModeOf(const std::string& path);
