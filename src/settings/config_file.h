// The settings file: where it is, loading it into Config, and replacing it
// with Config's 701 bytes. Results come back as values; what a failure means
// to the user is decided above this layer.
#pragma once

#include <string>

// A settings file named on the command line; when not empty it takes the
// place of the one in ConfigDir.
extern std::string ConfigFileGiven;

// Where the settings file is on this system: ConfigFileGiven when set, else
// ConfigDir + "\\QEL.cfg" made a POSIX path (see the README).
std::string ConfigFilePath();

// The file that loading and saving use: ConfigFilePath(), or the file whose
// name differs from it only in letter case when that one does not exist.
std::string ConfigFileInUse();

// Fills Config from the file, or with the defaults when it cannot be opened
// for reading and writing. Returns whether the file was read.
bool LoadConfig();

// How a write of the settings file ended. Code is 0 on success, otherwise
// the runtime error code (103 not created, 101 disk full, or the system's
// error number), Location the step that failed ("segment:offset") and
// SystemError the system's reason (an errno value).
struct ConfigWriteResult {
  int Code = 0;
  const char* Location = "";
  std::string Path;  // the file written or meant
  int SystemError = 0;
  bool Written() const { return Code == 0; }
};

// Replaces the file with Config's 701 bytes; on failure the old file is
// left as it was.
ConfigWriteResult WriteConfigFile();
