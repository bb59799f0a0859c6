#include "windows/line_input.h"
// Placeholder until line input lands.
std::string GetString(const std::string&, const std::string&, const std::string&, int16_t) { return ""; }
uint8_t ReadInputKey() { return 27; }
