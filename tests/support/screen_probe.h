// Reading the page in tests: characters, attributes and whole rows.
#pragma once

#include <cstdint>
#include <string>

uint8_t CharAt(int col, int row);
uint8_t AttrAt(int col, int row);
// Characters of row from col, count cells long (to the end when count < 0).
std::string TextAt(int col, int row, int count = -1);
std::string RowText(int row);
// True when every cell in [col, col+count) of row has attribute attr.
bool AttrRun(int col, int row, int count, uint8_t attr);
