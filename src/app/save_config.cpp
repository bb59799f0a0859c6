#include "app/save_config.h"

#include <cstring>

#include "console/program_end.h"
#include "settings/config_file.h"
#include "windows/message_box.h"

void SaveConfig() {
  const ConfigWriteResult result = WriteConfigFile();
  // The report line as the user knows it, then which file and why.
  if (!result.Written())
    RunError(result.Code, result.Location,
             "qelcfg: cannot write " + result.Path + ": " + std::strerror(result.SystemError));
  MessageBox("Changes will not take affect until the", "  next time you run Qelvorn.", "", "");
}
