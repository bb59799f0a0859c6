// A whole session: any settings file of any length, then any terminal input
// through the decoder into every screen it reaches, then the save. The saved
// file must hold exactly the record, a read-only file must stay as it was,
// and no temporary file may be left beside it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/start_units.h"
#include "console/console.h"
#include "console/mouse.h"
#include "console/program_end.h"
#include "console/scripted/scripted_host.h"
#include "console/terminal/terminal_input.h"
#include "menu/bar_menu.h"
#include "screens/configure_menu.h"
#include "settings/config_file.h"
#include "settings/config_record.h"
#include "windows/windows.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qelcfg-fuzz-XXXXXX";
    Check(mkdtemp(pattern) != nullptr);
    return std::string(pattern);
  }();
  return folder;
}

std::vector<std::string> Names() {
  std::vector<std::string> names;
  if (DIR* d = opendir(Folder().c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

void WriteFile(const std::string& path, const uint8_t* bytes, size_t size, mode_t mode) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0);
  Check(write(fd, bytes, size) == static_cast<ssize_t>(size));
  fchmod(fd, mode);
  close(fd);
}

// The input as the terminal host would hand it over; Ctrl-C and a hang-up
// end the process, which a fuzzer cannot follow, so they are left out.
void Script(ScriptedHost& host, const char* bytes, size_t size) {
  InputDecoder decoder = MakeInputDecoder({}, 25);
  FeedInput(decoder, bytes, size, 0);
  HostEvent ev;
  auto take = [&](int64_t now) {
    while (DecodeInput(decoder, now, ev)) {
      if (ev.Kind == HostEventKind::Key && ev.Char != 0) host.Key(ev.Char);
      if (ev.Kind == HostEventKind::Key && ev.Char == 0) host.Scan(ev.Scan);
      if (ev.Kind == HostEventKind::Mouse) host.MouseAt(ev.Col, ev.Row, ev.Buttons);
    }
  };
  take(0);
  take(1000000);
  // Buttons still held are let go; after that the host answers Esc, which
  // leaves every screen.
  host.MouseAt(1, 25, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const bool readOnly = flags & 1, mono = flags & 2, mouse = flags & 4, noFile = flags & 8;
  size_t fileSize = (data[1] | (data[2] << 8)) % 2048;
  data += 3;
  size -= 3;
  if (fileSize > size) fileSize = size;

  const std::string path = Folder() + "/QEL.cfg";
  for (const std::string& name : Names()) {
    const std::string p = Folder() + "/" + name;
    chmod(p.c_str(), 0644);
    unlink(p.c_str());
  }
  if (!noFile) WriteFile(path, data, fileSize, readOnly ? 0444 : 0644);
  const std::string before = ReadFile(path);

  ScriptedHost host;
  host.Mouse = mouse;
  host.Mode = mono ? 7 : 3;
  ExitProc = nullptr;
  StartUnits(&host);
  ConfigDir = Folder();
  Script(host, reinterpret_cast<const char*>(data + fileSize), size - fileSize);
  LoadConfig();
  if (MonoMode)
    SetMenuColors(true);
  else
    MouseSetTextCursor();
  ConfigureMenu();

  const ConfigWriteResult result = WriteConfigFile();
  const std::string after = ReadFile(path);
  if (readOnly && !noFile) {
    Check(result.Code == 103);
    Check(after == before);
  } else {
    Check(result.Written());
    Check(after == std::string(reinterpret_cast<const char*>(&Config), ConfigRecordSize));
  }
  Check(Names() == std::vector<std::string>{"QEL.cfg"});
  ConnectConsoleHost(nullptr);
  return 0;
}
