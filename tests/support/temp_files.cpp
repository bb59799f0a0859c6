/*
 * Provides test scratch space. TempDir makes a unique directory under /tmp and removes its whole
 * tree when destroyed, and the free functions read, write and inspect single files. If the
 * directory cannot be created, the test binary aborts.
 */
#include "temp_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempDir::TempDir() {
  char pattern[] = "/tmp/qelcfg-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  Path = pattern;
}

TempDir::~TempDir() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A test may have taken write bits away; give them back so removal works.
  fs::permissions(Path, fs::perms::owner_all, fs::perm_options::add, ec);
  // Every real subdirectory gets its owner bits back, because remove_all cannot empty a directory
  // it may not write or search. Symlinked directories are left alone.
  for (auto it = fs::recursive_directory_iterator(Path, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // Errors stay in ec, so the destructor never throws.
  fs::remove_all(Path, ec);
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  if (DIR* d = opendir(Path.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The mode is set after the stream has closed; WriteBytes reports no failure.
  chmod(path.c_str(), mode);
}

int ModeOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type, so a 0644 file
  // gives 0644.
  return static_cast<int>(st.st_mode & 07777);
}
