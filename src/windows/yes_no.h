// A question answered with yes or no, by key or by the two mouse buttons.
#pragma once

#include <cstdint>
#include <string>

bool YesNo(int16_t topRow, const std::string& note, const std::string& question);
