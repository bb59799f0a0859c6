#include "windows/message_box.h"
// Placeholder until the message box lands.
void MessageBox(const std::string&, const std::string&, const std::string&, const std::string&) {}
void Beep() {}
