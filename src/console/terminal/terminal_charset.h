// The bytes each code page 437 glyph becomes on a terminal whose character
// set is not UTF-8 (ISO-8859-1, plain ASCII, ...), and the way back for a
// typed byte. Made once at start from the locale's character set and the
// terminal's line-drawing set (terminfo acsc, smacs, rmacs).
#pragma once

#include <cstdint>
#include <string>

struct CharsetGlyph {
  std::string Bytes;         // never a control byte
  bool LineDrawing = false;  // sent while the line-drawing set is on
};

struct TerminalCharset {
  bool Utf8 = true;  // the page's own UTF-8 table serves; the rest is unused
  CharsetGlyph Glyphs[256];
  std::string LinesOn, LinesOff;  // smacs / rmacs
  std::string EnableLines;        // enacs, sent once at start
  int16_t CodeOfByte[256] = {};   // a typed byte's PC code, -1 for none
};

// codeset: nl_langinfo(CODESET); acsc, smacs, rmacs, enacs: the terminal's
// capabilities, null when it has none.
TerminalCharset MakeTerminalCharset(const char* codeset, const char* acsc, const char* smacs,
                                    const char* rmacs, const char* enacs);

// The PC code of a byte typed in the locale's character set; -1 when the
// PC set has no such character.
int Cp437FromTerminalByte(const TerminalCharset& charset, uint8_t byte);
