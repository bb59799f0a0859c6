#include "console/terminal_host.h"
// Placeholder until the terminal host lands.
ConsoleHost* StartTerminalHost(std::string& error) {
  error = "qelcfg: terminal host not built yet";
  return nullptr;
}
