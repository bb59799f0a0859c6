/*
 * Checks how a PC code page 437 screen maps onto a terminal whose locale is not UTF-8.
 * MakeTerminalCharset takes the codeset name and the terminal's acsc, smacs and rmacs strings, and
 * builds one glyph per code: a single byte of the codeset, or a letter shown in the line-drawing
 * set. Cp437FromTerminalByte maps typed bytes back to PC codes, the input decoder does the same
 * through its Charset pointer, and the renderer switches the line-drawing set around cells that
 * need it.
 */
#include "console/terminal/terminal_charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/terminal/terminal_input.h"
#include "console/terminal/terminal_render.h"
#include "event_words.h"

namespace {

// The line-drawing capabilities of two real terminals: xterm's acsc maps
// every key to itself; rxvt-unicode's also has arrows and blocks, some under
// other letters.
constexpr const char* XtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr const char* RxvtAcsc = "+C,D-A.B0E``aaffgghFiGjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// These strings switch into and out of the line-drawing set; the renderer output below is searched
// for them.
constexpr const char* Smacs = "\x1b(0";
constexpr const char* Rmacs = "\x1b(B";

// A Latin-1 charset with line drawing; the acsc can be swapped to compare terminals.
TerminalCharset Latin1(const char* acsc = XtermAcsc) {
  return MakeTerminalCharset("ISO-8859-1", acsc, Smacs, Rmacs, nullptr);
}

struct GlyphCase {
  const char* Name;
  uint8_t Code;
  std::string Bytes;
  bool LineDrawing;
};

// Compares the byte and the line-drawing flag of each listed code.
void ExpectGlyphs(const TerminalCharset& cs, const std::vector<GlyphCase>& cases) {
  for (const GlyphCase& c : cases) {
    EXPECT_EQ(cs.Glyphs[c.Code].Bytes, c.Bytes) << c.Name;
    EXPECT_EQ(cs.Glyphs[c.Code].LineDrawing, c.LineDrawing) << c.Name;
  }
}

}  // namespace

TEST(TerminalCharsetTest, Utf8KeepsThePagesOwnTable) {
  EXPECT_TRUE(MakeTerminalCharset("UTF-8", XtermAcsc, Smacs, Rmacs, nullptr).Utf8);
  // The codeset name is matched loosely, so "utf8" counts as UTF-8 too, with or without
  // line-drawing strings.
  EXPECT_TRUE(MakeTerminalCharset("utf8", nullptr, nullptr, nullptr, nullptr).Utf8);
  EXPECT_FALSE(Latin1().Utf8);
}

TEST(TerminalCharsetTest, Latin1LettersAsTheirBytesFramesThroughTheLineDrawingSet) {
  TerminalCharset cs = Latin1();
  EXPECT_EQ(cs.LinesOn, Smacs);
  EXPECT_EQ(cs.LinesOff, Rmacs);
  // Letters keep their Latin-1 bytes, and double lines fall back to single lines in the
  // line-drawing set. A shape the terminal's acsc lacks becomes a similar plain ASCII character
  // with LineDrawing false.
  ExpectGlyphs(cs, {
                       {"letter", 'A', "A", false},
                       {"e acute", 130, "\xE9", false},
                       {"u umlaut", 129, "\xFC", false},
                       {"pound", 156, "\xA3", false},
                       {"degree", 248, "\xB0", false},
                       {"pilcrow glyph of 14h", 0x14, "\xB6", false},
                       {"no-break space", 255, "\xA0", false},
                       {"blank glyph of 0", 0, " ", false},
                       {"single horizontal", 196, "q", true},
                       {"single vertical", 179, "x", true},
                       {"single corners", 218, "l", true},
                       {"single corner bottom right", 217, "j", true},
                       {"double horizontal as single", 205, "q", true},
                       {"double vertical as single", 186, "x", true},
                       {"double corner as single", 201, "l", true},
                       {"double corner bottom right", 188, "j", true},
                       {"cross", 197, "n", true},
                       {"medium shade", 177, "a", true},
                       {"light shade: xterm has no board", 176, "a", true},
                       {"full block: xterm has none", 219, "#", false},
                       {"less or equal", 243, "y", true},
                       {"arrow right: xterm has none", 0x1A, ">", false},
                   });
}

TEST(TerminalCharsetTest, AcscKeysMapToTheTerminalsOwnBytes) {
  // With rxvt-unicode's acsc, the arrows, the block and the board exist. Each is sent as the byte
  // acsc pairs with it, which need not be the standard letter.
  ExpectGlyphs(Latin1(RxvtAcsc), {
                                     {"arrow right", 0x1A, "C", true},
                                     {"arrow left", 0x1B, "D", true},
                                     {"arrow up", 0x18, "A", true},
                                     {"triangle down", 0x1F, "B", true},
                                     {"full block", 219, "E", true},
                                     {"light shade as board", 176, "F", true},
                                     {"line", 196, "q", true},
                                 });
}

TEST(TerminalCharsetTest, WithoutALineDrawingSetFramesArePlainAscii) {
  for (const char* codeset : {"ISO-8859-1", "ANSI_X3.4-1968"}) {
    TerminalCharset cs = MakeTerminalCharset(codeset, nullptr, nullptr, nullptr, nullptr);
    // With no acsc, every frame piece becomes '-', '|', '+' or '#', and LinesOn stays empty, so
    // the renderer never switches sets.
    ExpectGlyphs(cs, {
                         {"horizontal", 196, "-", false},
                         {"double horizontal", 205, "-", false},
                         {"vertical", 179, "|", false},
                         {"double vertical", 186, "|", false},
                         {"corner", 218, "+", false},
                         {"double corner", 188, "+", false},
                         {"tee", 195, "+", false},
                         {"shade", 178, "#", false},
                         {"block", 219, "#", false},
                     });
    EXPECT_TRUE(cs.LinesOn.empty()) << codeset;
  }
}

// Whatever the set and terminal, each glyph is one byte (one cell) and no
// byte is a control: C0, DEL or C1.
TEST(TerminalCharsetTest, EveryGlyphIsOnePrintableByte) {
  // Includes an ASCII-only set, a Cyrillic set, a Windows set, a multibyte set and an unknown
  // name; each must still give one printable byte per code.
  const std::vector<TerminalCharset> sets = {
      Latin1(),
      Latin1(RxvtAcsc),
      MakeTerminalCharset("ISO-8859-1", nullptr, nullptr, nullptr, nullptr),
      MakeTerminalCharset("ANSI_X3.4-1968", XtermAcsc, Smacs, Rmacs, nullptr),
      MakeTerminalCharset("ANSI_X3.4-1968", nullptr, nullptr, nullptr, nullptr),
      MakeTerminalCharset("KOI8-R", XtermAcsc, Smacs, Rmacs, nullptr),
      MakeTerminalCharset("CP1252", XtermAcsc, Smacs, Rmacs, nullptr),
      MakeTerminalCharset("EUC-JP", XtermAcsc, Smacs, Rmacs, nullptr),
      MakeTerminalCharset("no such set", XtermAcsc, Smacs, Rmacs, nullptr),
  };
  for (size_t s = 0; s < sets.size(); ++s) {
    for (int code = 0; code < 256; ++code) {
      const std::string& bytes = sets[s].Glyphs[code].Bytes;
      ASSERT_EQ(bytes.size(), 1u) << "set " << s << " code " << code;
      auto b = static_cast<unsigned char>(bytes[0]);
      // Rejects C0 controls, DEL and the C1 range 0x80-0x9F, any of which could change terminal
      // state instead of drawing.
      EXPECT_FALSE(b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F))
          << "set " << s << " code " << code << " byte " << int(b);
    }
  }
}

TEST(TerminalCharsetTest, TypedBytesOfTheSetBecomePcCodes) {
  TerminalCharset cs = Latin1();
  // A byte maps back only when a PC code shows the same character. Otherwise the result is -1, as
  // for a C1 control or any byte above 0x7F in the ASCII set.
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0xE9), 130);  // é
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0xC9), 144);  // É
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0xFC), 129);  // ü
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0xA0), 255);  // no-break space
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0xA4), -1);   // ¤: the PC has none
  EXPECT_EQ(Cp437FromTerminalByte(cs, 0x80), -1);   // a C1 control
  TerminalCharset ascii = MakeTerminalCharset("ANSI_X3.4-1968", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Cp437FromTerminalByte(ascii, 0xE9), -1);

  // The decoder takes such a byte whole, never as the start of UTF-8: Ã and
  // ¤ have no PC code, though their bytes would be ä in UTF-8.
  InputDecoder d = MakeInputDecoder({}, 25);
  // Pointing the decoder at the charset makes it read each byte as one character of that set.
  d.Charset = &cs;
  const std::string typed = "\xE9\xC3\xA4\xC4x";
  FeedInput(d, typed.data(), typed.size(), 0);
  std::vector<std::string> words;
  HostEvent ev;
  while (DecodeInput(d, 1000, ev)) words.push_back(EventWord(ev));
  // Of the five bytes, Ã and ¤ are dropped, leaving é, Ä and x as PC codes 130, 142 and 120.
  EXPECT_EQ(words, (std::vector<std::string>{"c130", "c142", "c120"}));
}

// Frames leave the line-drawing set once no glyph needs it, and every frame
// ends outside it.
TEST(TerminalCharsetTest, TheRendererSwitchesTheLineDrawingSetOnlyAroundLines) {
  TerminalCharset cs = Latin1();
  RenderProfile profile;
  profile.Charset = &cs;
  RenderState state;
  ConsoleFrame frame{};
  // Fills the screen with blanks in attribute 7; the cells alternate a character byte and an
  // attribute byte.
  for (int i = 0; i < ScreenBytes; i += 2) {
    frame.Cells[i] = ' ';
    frame.Cells[i + 1] = 0x07;
  }
  frame.CursorShape = 0x2000;
  std::string out;
  // The first frame draws the blank screen, so the second frame's output carries the changed row.
  RenderFrame(state, profile, frame, out);
  const uint8_t row[] = {218, 196, 196, 191, 130, 'a', 179};
  for (int i = 0; i < 7; ++i) frame.Cells[i * 2] = row[i];
  out.clear();
  RenderFrame(state, profile, frame, out);
  // The set is switched on for the corners and the two lines (lqqk), off for é and a, then on
  // again for the vertical line and off after it.
  EXPECT_NE(out.find("\x1b(0lqqk\x1b(B\xE9"
                     "a\x1b(0x\x1b(B"),
            std::string::npos)
      << out;
  EXPECT_FALSE(state.LinesOn);
  // A frame that ends on a line still ends with the set switched off.
  frame.Cells[7 * 2] = 196;
  out.clear();
  RenderFrame(state, profile, frame, out);
  // The new line is sent inside its own switch on and off.
  EXPECT_NE(out.find("\x1b(0q\x1b(B"), std::string::npos) << out;
}
