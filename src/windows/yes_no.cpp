#include "windows/yes_no.h"
// Placeholder until the dialog lands.
bool YesNo(int16_t, const std::string&, const std::string&) { return false; }
