#include "app/save_config.h"

#include "console/program_end.h"
#include "settings/config_file.h"
#include "windows/message_box.h"

void SaveConfig() {
  const ConfigWriteResult result = WriteConfigFile();
  if (!result.Written()) RunError(result.Code, result.Location);
  MessageBox("Changes will not take affect until the", "  next time you run Qelvorn.", "", "");
}
