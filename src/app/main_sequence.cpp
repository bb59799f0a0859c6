#include "app/main_sequence.h"

#include <cstdlib>

#include "app/save_config.h"
#include "app/start_units.h"
#include "console/console.h"
#include "console/mouse.h"
#include "menu/bar_menu.h"
#include "screens/configure_menu.h"
#include "settings/config_file.h"
#include "settings/config_record.h"
#include "windows/windows.h"
#include "windows/yes_no.h"

std::string FirstParam;
void (*AfterUnitsStarted)() = nullptr;

namespace {

constexpr size_t StringCapacity = 255;

const char* const NoClearOption = "/nc";
const char* const MonoOption = "/m";

// The console's start-up window is the whole screen, its attribute light
// grey on black.
constexpr int StartupForeground = 7;
constexpr int StartupBackground = 0;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value).substr(0, StringCapacity);
}

void ReadOptions(const std::vector<std::string>& params) {
  FirstParam = params.empty() ? std::string() : params[0].substr(0, StringCapacity);
  if (FirstParam != NoClearOption) {
    SetWindow(1, 1, ScreenCols, ScreenRows);
    SetForeground(StartupForeground);
    SetBackground(StartupBackground);
    ClearWindow();
    if (FirstParam == MonoOption) MonoMode = true;
  }
  if (params.size() >= 2 && params[1] == MonoOption) MonoMode = true;
}

}  // namespace

// The shell's directory; on a DOS machine without it, the boot drive that
// COMSPEC starts with.
void FindConfigDir() {
  ConfigDir = Environment("QEL");
  if (ConfigDir.empty()) ConfigDir = Environment("COMSPEC").substr(0, 2);
}

std::vector<std::string> SplitCommandTail(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (unsigned char ch : tail) {
    if (ch <= 32) {
      if (!word.empty()) words.push_back(word), word.clear();
    } else {
      word.push_back(static_cast<char>(ch));
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

int RunMainSequence(ConsoleHost* host, const std::vector<std::string>& params) {
  StartUnits(host);
  if (AfterUnitsStarted != nullptr) AfterUnitsStarted();

  ReadOptions(params);
  FindConfigDir();
  LoadConfig();

  // "/m" makes the screen monochrome only after the menu unit chose its
  // colours, so they are chosen again; the pointer keeps the driver's look.
  if (MonoMode)
    SetMenuColors(true);
  else
    MouseSetTextCursor();

  ConfigureMenu();
  if (YesNo(0, "", " Do you want to Write QEL.CFG ? ")) SaveConfig();
  if (MouseAvailable) MouseHide();
  return 0;
}
