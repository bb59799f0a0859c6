// One line of text input in a framed window.
#pragma once

#include <cstdint>
#include <string>

std::string GetString(const std::string& title, const std::string& prompt,
                      const std::string& initial, int16_t maxLen);
uint8_t ReadInputKey();
