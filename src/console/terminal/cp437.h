// The PC character set (code page 437) as Unicode: the one route from a
// page cell to the terminal, and back from typed characters to codes.
#pragma once

#include <cstdint>
#include <string>

// The Unicode code point shown for each of the 256 codes. Codes 0-31 and 127
// are the PC's glyphs, never control characters; 0 is a blank and 255 a
// no-break space.
extern const uint16_t Cp437Unicode[256];

// Appends the UTF-8 form of code's glyph.
void AppendCp437Glyph(std::string& out, uint8_t code);

// The code whose glyph is codePoint, -1 when the set has none. Codes below
// 128 answer only for themselves (ASCII), so a typed ☺ is not Ctrl-A.
int Cp437FromUnicode(uint32_t codePoint);
