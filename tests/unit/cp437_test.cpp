/*
 * Checks the code page 437 tables against each other. AppendCp437Glyph writes each code's glyph as
 * UTF-8, Cp437Unicode gives its code point, Cp437FromUnicode maps typed characters back to codes,
 * and Cp437FromGlyph maps any shown glyph back to its code. DecodeSingle reads the UTF-8 output
 * back so it can be compared with the table.
 */
#include <gtest/gtest.h>

#include <set>

#include "shared/cp437.h"

namespace {

// Decodes one UTF-8 character; -1 when the bytes are not exactly one.
int32_t DecodeSingle(const std::string& s) {
  // Bytes are read as unsigned char so that lead bytes of 0x80 and up compare correctly with the
  // masks below.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (s.size() == 1 && b(0) < 0x80) return b(0);
  // Example: "é" is C3 A9, giving (0x03 << 6) | 0x29 = 0xE9.
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0)
    return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return -1;
}

}  // namespace

TEST(Cp437Test, NoCodeReachesTheTerminalAsAControl) {
  for (int code = 0; code < 256; ++code) {
    std::string glyph;
    AppendCp437Glyph(glyph, static_cast<uint8_t>(code));
    int32_t cp = DecodeSingle(glyph);
    // ASSERT stops at the first mismatch, because the range checks that follow rely on cp matching
    // the table.
    ASSERT_EQ(cp, Cp437Unicode[code]) << "code " << code;
    EXPECT_GE(cp, 0x20) << "C0 control for code " << code;
    EXPECT_NE(cp, 0x7F) << "DEL for code " << code;
    EXPECT_FALSE(cp >= 0x80 && cp <= 0x9F) << "C1 control for code " << code;
    EXPECT_FALSE(cp >= 0xD800 && cp <= 0xDFFF) << "surrogate for code " << code;
  }
}

TEST(Cp437Test, EveryCodeHasItsOwnGlyphBesideTheTwoBlanks) {
  std::set<uint16_t> seen;
  // Starts at 1 because code 0 shares the space glyph with code 32 and would fail the uniqueness
  // check.
  for (int code = 1; code < 256; ++code)
    EXPECT_TRUE(seen.insert(Cp437Unicode[code]).second) << "code " << code;
  EXPECT_EQ(Cp437Unicode[0], u' ');
  EXPECT_EQ(Cp437Unicode[255], 0x00A0);
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    uint8_t Code;
    const char* Utf8;
  };
  const Case cases[] = {
      {0x01, "☺"}, {0x03, "♥"}, {0x07, "•"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1B, "←"},
      {0x1F, "▼"}, {'A', "A"},  {0x7F, "⌂"}, {0x82, "é"}, {0xB0, "░"}, {0xB3, "│"},
      {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"}, {0xDB, "█"}, {0xE1, "ß"}, {0xFE, "■"},
  };
  for (const Case& c : cases) {
    std::string glyph;
    AppendCp437Glyph(glyph, c.Code);
    EXPECT_EQ(glyph, c.Utf8) << "code " << int(c.Code);
  }
}

TEST(Cp437Test, TypedCharactersMapBackToCodesAbove127Only) {
  EXPECT_EQ(Cp437FromUnicode(0x00E9), 0x82);  // é
  EXPECT_EQ(Cp437FromUnicode(0x2500), 0xC4);  // ─
  EXPECT_EQ(Cp437FromUnicode(0x00A0), 0xFF);
  EXPECT_EQ(Cp437FromUnicode('x'), 'x');
  // Typed characters map back to themselves below 128. Only codes above 127 are found from their
  // glyph, so the glyph of a control code gives -1.
  EXPECT_EQ(Cp437FromUnicode(0x263A), -1);  // ☺ is the glyph of 1, not a key
  EXPECT_EQ(Cp437FromUnicode(0x65E5), -1);  // 日
  EXPECT_EQ(Cp437FromUnicode(0x20AC), -1);  // €
}

TEST(Cp437Test, EveryGlyphReadsBackAsItsCodeWhereTextShowsAllCodesAsGlyphs) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(Cp437FromGlyph(Cp437Unicode[code]), code) << "code " << code;
  // A space reads back as 32, not 0. Control characters and code points outside the table give -1.
  EXPECT_EQ(Cp437FromGlyph(' '), 32);
  for (uint32_t control : {0x00u, 0x01u, 0x1Bu, 0x7Fu, 0x85u, 0x9Bu})
    EXPECT_EQ(Cp437FromGlyph(control), -1) << control;
  EXPECT_EQ(Cp437FromGlyph(0x20AC), -1);  // €
}
