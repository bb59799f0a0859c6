#include "console/terminal/terminal_charset.h"

#include <iconv.h>

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "shared/cp437.h"

namespace {

// The VT100 line-drawing characters that stand for a glyph, best first.
// Double and mixed lines have no VT100 form: their single-line shape keeps
// frames joined.
struct LineDrawingForm {
  uint16_t CodePoints[4];
  const char* Keys;  // acsc keys to try in turn
  char StandIn;      // plain ASCII when the terminal has none of them
};

// clang-format off
const LineDrawingForm LineForms[] = {
  {{0x2500, 0x2550}, "q", '-'},
  {{0x2502, 0x2551}, "x", '|'},
  {{0x250C, 0x2552, 0x2553, 0x2554}, "l", '+'},
  {{0x2510, 0x2555, 0x2556, 0x2557}, "k", '+'},
  {{0x2514, 0x2558, 0x2559, 0x255A}, "m", '+'},
  {{0x2518, 0x255B, 0x255C, 0x255D}, "j", '+'},
  {{0x251C, 0x255E, 0x255F, 0x2560}, "t", '+'},
  {{0x2524, 0x2561, 0x2562, 0x2563}, "u", '+'},
  {{0x252C, 0x2564, 0x2565, 0x2566}, "w", '+'},
  {{0x2534, 0x2567, 0x2568, 0x2569}, "v", '+'},
  {{0x253C, 0x256A, 0x256B, 0x256C}, "n", '+'},
  {{0x2591}, "ha", '#'},
  {{0x2592, 0x2593}, "a", '#'},
  {{0x2588, 0x25A0}, "0", '#'},
  {{0x2580, 0x2584, 0x258C, 0x2590}, "", '#'},
  {{0x00B0}, "f", 'o'},
  {{0x00B1}, "g", '+'},
  {{0x2264}, "y", '<'},
  {{0x2265}, "z", '>'},
  {{0x03C0}, "{", 'n'},
  {{0x00A3}, "}", 'L'},
  {{0x00B7, 0x2219, 0x2022}, "~", '.'},
  {{0x2666}, "`", '*'},
  {{0x2192, 0x25BA}, "+", '>'},
  {{0x2190, 0x25C4}, ",", '<'},
  {{0x2191, 0x25B2}, "-", '^'},
  {{0x2193, 0x25BC}, ".", 'v'},
  {{0x00A0}, "", ' '},
};
// clang-format on

const LineDrawingForm* LineFormOf(uint16_t cp) {
  for (const LineDrawingForm& form : LineForms)
    for (uint16_t c : form.CodePoints)
      if (c != 0 && c == cp) return &form;
  return nullptr;
}

// A byte a terminal could take for a control: C0, DEL and C1.
bool IsControlByte(unsigned char b) { return b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F); }

// The glyph in the locale's set as one byte: a wider form could take two
// cells or hide a shift sequence, so only a single printable byte counts.
bool ConvertOne(iconv_t cd, uint8_t code, std::string& out) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string utf8;
  AppendCp437Glyph(utf8, code);
  char result[16];
  char* in = utf8.data();
  size_t inLeft = utf8.size();
  char* to = result;
  size_t toLeft = sizeof result;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  size_t n = iconv(cd, &in, &inLeft, &to, &toLeft);
  if (n == static_cast<size_t>(-1) || n != 0 || inLeft != 0) return false;
  if (iconv(cd, nullptr, nullptr, &to, &toLeft) == static_cast<size_t>(-1)) return false;
  if (to - result != 1 || IsControlByte(static_cast<unsigned char>(result[0]))) return false;
  out.assign(result, 1);
  return true;
}

// A transliteration counts only when it is one plain letter or sign (é as
// e); a '?' says nothing.
bool TransliterateOne(iconv_t cd, uint8_t code, std::string& out) {
  std::string got;
  if (!ConvertOne(cd, code, got)) return false;
  auto b = static_cast<unsigned char>(got[0]);
  if (b >= 0x80 || got[0] == '?') return false;
  out = got;
  return true;
}

// The terminal's byte for a VT100 line-drawing key; 0 when acsc lacks it.
char AcscByte(const char* acsc, char key) {
  if (acsc == nullptr) return 0;
  size_t len = std::strlen(acsc);
  for (size_t i = 0; i + 1 < len; i += 2)
    if (acsc[i] == key && !IsControlByte(static_cast<unsigned char>(acsc[i + 1])))
      return acsc[i + 1];
  return 0;
}

bool IsUtf8Name(const char* codeset) {
  std::string name;
  for (const char* p = codeset; *p != '\0'; ++p)
    if (*p != '-' && *p != '_')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return name == "utf8";
}

}  // namespace

TerminalCharset MakeTerminalCharset(const char* codeset, const char* acsc, const char* smacs,
                                    const char* rmacs, const char* enacs) {
  TerminalCharset cs;
  if (codeset == nullptr || codeset[0] == '\0') codeset = "ANSI_X3.4-1968";
  cs.Utf8 = IsUtf8Name(codeset);
  for (int16_t& code : cs.CodeOfByte) code = -1;
  if (cs.Utf8) return cs;
  const bool lines = smacs != nullptr && rmacs != nullptr && smacs[0] != '\0';
  if (lines) {
    cs.LinesOn = smacs;
    cs.LinesOff = rmacs;
    if (enacs != nullptr) cs.EnableLines = enacs;
  }
  iconv_t toLocale = iconv_open(codeset, "UTF-8");
  iconv_t translit = iconv_open((std::string(codeset) + "//TRANSLIT").c_str(), "UTF-8");
  for (int code = 0; code < 256; ++code) {
    CharsetGlyph& g = cs.Glyphs[code];
    const uint16_t cp = Cp437Unicode[code];
    if (cp >= 0x20 && cp < 0x7F) {
      g.Bytes.assign(1, static_cast<char>(cp));
      continue;
    }
    if (ConvertOne(toLocale, static_cast<uint8_t>(code), g.Bytes)) continue;
    const LineDrawingForm* form = LineFormOf(cp);
    if (form != nullptr && lines) {
      char b = 0;
      for (const char* k = form->Keys; *k != '\0' && b == 0; ++k) b = AcscByte(acsc, *k);
      if (b != 0) {
        g.Bytes.assign(1, b);
        g.LineDrawing = true;
        continue;
      }
    }
    if (form != nullptr) {
      g.Bytes.assign(1, form->StandIn);
      continue;
    }
    if (TransliterateOne(translit, static_cast<uint8_t>(code), g.Bytes)) continue;
    g.Bytes = "?";
  }
  // The way back: each byte of the set, when it is a character of the PC's.
  iconv_t fromLocale = iconv_open("UTF-32LE", codeset);
  if (fromLocale != reinterpret_cast<iconv_t>(-1)) {
    for (int b = 0x80; b < 256; ++b) {
      char in[1] = {static_cast<char>(b)};
      char* inPtr = in;
      size_t inLeft = 1;
      unsigned char result[8];
      char* to = reinterpret_cast<char*>(result);
      size_t toLeft = sizeof result;
      iconv(fromLocale, nullptr, nullptr, nullptr, nullptr);
      if (iconv(fromLocale, &inPtr, &inLeft, &to, &toLeft) == static_cast<size_t>(-1)) continue;
      if (sizeof result - toLeft != 4) continue;
      uint32_t cp = result[0] | (result[1] << 8) | (result[2] << 16) |
                    (static_cast<uint32_t>(result[3]) << 24);
      int code = Cp437FromUnicode(cp);
      if (code >= 128) cs.CodeOfByte[b] = static_cast<int16_t>(code);
    }
    iconv_close(fromLocale);
  }
  if (toLocale != reinterpret_cast<iconv_t>(-1)) iconv_close(toLocale);
  if (translit != reinterpret_cast<iconv_t>(-1)) iconv_close(translit);
  return cs;
}

int Cp437FromTerminalByte(const TerminalCharset& charset, uint8_t byte) {
  return charset.CodeOfByte[byte];
}
