#include "console/terminal/terminal_render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "shared/cp437.h"

namespace {

// A page of blanks in light grey on black with the cursor hidden, as the
// console starts.
ConsoleFrame BlankFrame() {
  ConsoleFrame f{};
  for (int i = 0; i < ScreenBytes; i += 2) {
    f.Cells[i] = ' ';
    f.Cells[i + 1] = 0x07;
  }
  f.CursorCol = 1;
  f.CursorRow = 1;
  f.CursorShape = 0x2000;
  return f;
}

void Put(ConsoleFrame& f, int col, int row, uint8_t ch, uint8_t attr) {
  int at = ((row - 1) * ScreenCols + col - 1) * 2;
  f.Cells[at] = ch;
  f.Cells[at + 1] = attr;
}

// A renderer that has drawn the blank page already, on a terminal that
// erases in the current colours (as xterm does).
struct TerminalRenderTest : ::testing::Test {
  RenderProfile profile{.Bce = true, .Ech = true};
  RenderState state;
  ConsoleFrame frame = BlankFrame();
  void SetUp() override { Render(); }
  std::string Render() {
    std::string out;
    RenderFrame(state, profile, frame, out);
    return out;
  }
};

}  // namespace

TEST(TerminalColorTest, RedAndBlueSwap) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColor(pc), ansi[pc]) << "pc colour " << pc;
}

TEST(TerminalColorTest, PensOfColourAttributes) {
  RenderProfile sixteen;
  RenderProfile eight{.BrightViaBold = true};
  EXPECT_EQ(PenFor(0x1F, sixteen), (Pen{.Fg = 15, .Bg = 4}));
  EXPECT_EQ(PenFor(0x4E, sixteen), (Pen{.Fg = 11, .Bg = 1}));
  EXPECT_EQ(PenFor(0x9E, sixteen), (Pen{.Fg = 11, .Bg = 4, .Blink = true}));
  EXPECT_EQ(PenFor(0x70, sixteen), (Pen{.Fg = 0, .Bg = 7}));
  EXPECT_EQ(PenFor(0x1F, eight), (Pen{.Fg = 7, .Bg = 4, .Bold = true}));
  EXPECT_EQ(PenFor(0x17, eight), (Pen{.Fg = 7, .Bg = 4}));
}

TEST(TerminalColorTest, PensOfMonochromeAttributes) {
  RenderProfile mono{.Mono = true};
  struct Case {
    uint8_t Attr;
    Pen Expected;
  };
  const Case cases[] = {
      {0x07, Pen{}},
      {0x0F, Pen{.Bold = true}},
      {0x01, Pen{.Underline = true}},
      {0x09, Pen{.Bold = true, .Underline = true}},
      {0x70, Pen{.Reverse = true}},
      {0xF0, Pen{.Blink = true, .Reverse = true}},
      {0x87, Pen{.Blink = true}},
      {0x00, Pen{.Invisible = true}},
      {0x08, Pen{.Invisible = true}},
      {0x7F, Pen{.Bold = true, .Reverse = true}},
      {0x71, Pen{.Reverse = true}},
      {0x1F, Pen{.Bold = true}},
      {0x11, Pen{.Underline = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(PenFor(c.Attr, mono), c.Expected) << int(c.Attr);
}

TEST_F(TerminalRenderTest, TheFirstFrameClearsOnceInThePagesBackground) {
  RenderState fresh;
  std::string out;
  RenderFrame(fresh, profile, frame, out);
  // A blank shows no foreground: the clear sets the background alone.
  EXPECT_EQ(out, "\x1b[0;40m\x1b[2J\x1b[?25l");
  // The most common blank wins; the rest is drawn over it.
  for (int col = 1; col <= 80; ++col)
    for (int row = 1; row <= 20; ++row) Put(frame, col, row, ' ', 0x1E);
  Put(frame, 5, 22, 'x', 0x07);
  RenderState again;
  out.clear();
  RenderFrame(again, profile, frame, out);
  EXPECT_EQ(out.rfind("\x1b[0;44m\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("\x1b[40m\x1b[K"), std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[37mx"), std::string::npos) << out;
}

TEST_F(TerminalRenderTest, MonochromeClearsInTheTerminalsOwnColours) {
  profile.Mono = true;
  RenderState fresh;
  std::string out;
  RenderFrame(fresh, profile, frame, out);
  EXPECT_EQ(out, "\x1b[m\x1b[2J\x1b[?25l");
}

TEST_F(TerminalRenderTest, AnUnchangedFrameSendsNothing) { EXPECT_EQ(Render(), ""); }

TEST_F(TerminalRenderTest, OnlyChangedCellsAreSent) {
  Put(frame, 10, 3, 'X', 0x1E);
  EXPECT_EQ(Render(), "\x1b[3;10H\x1b[93;44mX");
  Put(frame, 11, 3, 'Y', 0x1E);
  Put(frame, 80, 25, 'Z', 0x1E);
  EXPECT_EQ(Render(), "Y\x1b[25;80HZ");
}

// From a known cursor the shortest of CUP, CHA, CUF, CR and line feeds.
TEST_F(TerminalRenderTest, EachMoveTakesTheFewestBytes) {
  struct Case {
    int FromCol, FromRow, ToCol, ToRow;
    const char* Move;
  } const cases[] = {
      {10, 5, 13, 5, "\x1b[2C"},  // the cursor stands after the first cell
      {10, 5, 12, 5, "\x1b[C"},  {10, 5, 40, 5, "\x1b[40G"},     {10, 5, 1, 6, "\n\r"},
      {10, 5, 11, 6, "\n"},      {10, 5, 11, 8, "\n\n\n"},       {10, 5, 2, 5, "\x1b[2G"},
      {60, 5, 3, 5, "\x1b[3G"},  {10, 5, 30, 20, "\x1b[20;30H"}, {10, 5, 1, 1, "\x1b[H"},
      {10, 5, 1, 4, "\x1b[4H"},
  };
  for (const Case& c : cases) {
    state = RenderState{};
    frame = BlankFrame();
    Render();
    Put(frame, c.FromCol, c.FromRow, 'a', 0x1E);
    Render();
    Put(frame, c.ToCol, c.ToRow, 'b', 0x1E);
    EXPECT_EQ(Render(), std::string(c.Move) + "b")
        << c.FromCol << "," << c.FromRow << " to " << c.ToCol << "," << c.ToRow;
  }
}

TEST_F(TerminalRenderTest, AShortGapInTheSamePenIsSentAgainInsteadOfAMove) {
  Put(frame, 10, 3, 'a', 0x1E);
  Put(frame, 13, 3, 'b', 0x1E);
  Put(frame, 30, 3, 'c', 0x1E);
  Render();
  Put(frame, 10, 3, 'A', 0x1E);
  Put(frame, 13, 3, 'B', 0x1E);
  Put(frame, 30, 3, 'C', 0x1E);
  // Two blanks in another pen are not sent again: the move is cheaper.
  EXPECT_EQ(Render(), "\x1b[10GA\x1b[2CB\x1b[30GC");
  Put(frame, 11, 3, 'x', 0x1E);
  Put(frame, 12, 3, 'y', 0x1E);
  Render();
  Put(frame, 10, 3, 'a', 0x1E);
  Put(frame, 13, 3, 'b', 0x1E);
  EXPECT_EQ(Render(), "\x1b[10Gaxyb");
}

TEST_F(TerminalRenderTest, OnlyTheChangedPartsOfThePenAreSent) {
  Put(frame, 1, 1, 'a', 0x1E);
  Put(frame, 2, 1, 'b', 0x9E);  // blink added
  Put(frame, 3, 1, 'c', 0x9C);  // foreground changed
  Put(frame, 4, 1, 'd', 0x1C);  // blink off on its own
  EXPECT_EQ(Render(), "\x1b[H\x1b[93;44ma\x1b[5mb\x1b[91mc\x1b[25md");
}

// A blank shows its background alone: it goes out in the colours in use or
// in those of the glyph after it, never with a switch of its own; underlined
// or reversed it shows its foreground and keeps it.
TEST_F(TerminalRenderTest, ABlankTakesTheForegroundThatCostsNothing) {
  Put(frame, 1, 2, 'x', 0x1A);
  Put(frame, 2, 2, ' ', 0x17);
  Put(frame, 3, 2, 'L', 0x1E);
  Put(frame, 4, 2, 'i', 0x17);
  Put(frame, 5, 2, ' ', 0x1E);
  Put(frame, 6, 2, 'j', 0x17);
  EXPECT_EQ(Render(), "\x1b[2H\x1b[92;44mx \x1b[93mL\x1b[37mi j");
  // Coming after another background, it takes the next glyph's foreground.
  Put(frame, 20, 2, 'y', 0x4F);
  Put(frame, 21, 2, ' ', 0x17);
  Put(frame, 22, 2, 'M', 0x1E);
  EXPECT_EQ(Render(), "\x1b[20G\x1b[97;41my\x1b[93;44m M");
  profile.Mono = true;
  state = RenderState{};
  Render();
  Put(frame, 10, 5, 'a', 0x0F);
  Put(frame, 11, 5, ' ', 0x01);  // underlined: its line shows
  EXPECT_EQ(Render(), "\x1b[5;10Ha\x1b[0;4m ");
}

TEST_F(TerminalRenderTest, EightColourTerminalsShowBrightAsBold) {
  profile.BrightViaBold = true;
  state = RenderState{};
  Render();
  Put(frame, 1, 1, 'a', 0x1F);
  Put(frame, 2, 1, 'b', 0x17);
  EXPECT_EQ(Render(), "\x1b[H\x1b[1;37;44ma\x1b[22mb");
}

TEST_F(TerminalRenderTest, MonochromeShowsModesAndNoColours) {
  profile.Mono = true;
  state = RenderState{};
  Put(frame, 2, 1, 'x', 0x07);
  Render();
  Put(frame, 1, 1, 'a', 0x70);
  Put(frame, 2, 1, 'b', 0x00);  // invisible: a blank
  Put(frame, 3, 1, 'c', 0x09);
  Put(frame, 4, 1, 'd', 0x0F);
  EXPECT_EQ(Render(), "\r\x1b[7ma\x1b[m \x1b[1;4mc\x1b[24md");
}

// Blank runs: erased where the terminal erases in the current colours
// (bce), repeated where it repeats (rep), otherwise sent as blanks.
TEST_F(TerminalRenderTest, BlankRunsAreErasedOrRepeatedWhereTheTerminalCan) {
  const std::string blanks70(70, ' '), blanks30(30, ' ');
  struct Case {
    const char* Name;
    RenderProfile Profile;
    std::string Expected;
  } const cases[] = {
      {"bce", {.Bce = true, .Ech = true}, "\x1b[2;11H\x1b[K\n\x1b[30X"},
      {"bce without ech", {.Bce = true}, "\x1b[2;11H\x1b[K\n" + blanks30},
      {"rep", {.Rep = true}, "\x1b[2;11H \x1b[69b\x1b[3;11H \x1b[29b"},
      {"neither", {}, "\x1b[2;11H" + blanks70 + "\x1b[3;11H" + blanks30},
  };
  for (const Case& c : cases) {
    profile = c.Profile;
    state = RenderState{};
    frame = BlankFrame();
    for (int col = 1; col <= 80; ++col)
      for (int row = 1; row <= 25; ++row) Put(frame, col, row, 'x', 0x17);
    Render();
    // A row from column 11 to its end, and 30 cells inside the next one.
    for (int col = 11; col <= 80; ++col) Put(frame, col, 2, ' ', 0x17);
    for (int col = 11; col <= 40; ++col) Put(frame, col, 3, ' ', 0x17);
    EXPECT_EQ(Render(), c.Expected) << c.Name;
  }
}

TEST_F(TerminalRenderTest, ARepeatFollowsItsGlyphAtOnce) {
  profile.Rep = true;
  state = RenderState{};
  Render();
  for (int col = 5; col <= 14; ++col) Put(frame, col, 4, 0xC4, 0x1E);  // ─ x 10
  Put(frame, 15, 4, 0xBF, 0x1E);
  Put(frame, 16, 4, 0xBF, 0x1E);
  EXPECT_EQ(Render(), "\x1b[4;5H\x1b[93;44m\u2500\x1b[9b\u2510\u2510");
}

// A terminal that scrolls on writing the last cell of the last row gets
// that cell written one to the left and pushed into place.
TEST_F(TerminalRenderTest, TheLastCellNeverScrollsTheScreen) {
  profile.LastCellScrolls = true;
  state = RenderState{};
  Render();
  Put(frame, 79, 25, 'y', 0x07);
  Put(frame, 80, 25, 'z', 0x07);
  EXPECT_EQ(Render(), "\x1b[25;79H\x1b[37mz\x1b[79G\x1b[@y");
  // A blank there is an erase, which writes nothing.
  Put(frame, 80, 25, ' ', 0x07);
  EXPECT_EQ(Render(), "\x1b[25;80H\x1b[K");
}

TEST_F(TerminalRenderTest, EveryCodeGoesOutAsItsGlyphNeverAsAControl) {
  for (int code = 0; code < 256; ++code) Put(frame, code % 80 + 1, code / 80 + 1, uint8_t(code), 7);
  std::string out = Render();
  // The renderer's own moves (CR, LF) and sequences out, the glyphs stay.
  std::string text = std::regex_replace(out, std::regex("\x1b\\[[0-9;?]*[A-Za-z]|\r|\n"), "");
  std::string expected;
  for (int code = 0; code < 256; ++code)
    if (code != ' ') AppendCp437Glyph(expected, uint8_t(code));
  // The blanks of the page were sent already; code 0 and 32 are blanks too.
  std::string sentText = text;
  sentText.erase(std::remove(sentText.begin(), sentText.end(), ' '), sentText.end());
  expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
  EXPECT_EQ(sentText, expected);
  for (unsigned char b : text) EXPECT_FALSE(b < 0x20 || b == 0x7F) << "control byte " << int(b);
}

TEST_F(TerminalRenderTest, CursorShapesAndVisibility) {
  frame.CursorCol = 5;
  frame.CursorRow = 6;
  frame.CursorShape = 0x0607;  // normal: underline
  // The blank under the cursor gets its own foreground: some terminals show
  // a cursor in the colours of its cell.
  EXPECT_EQ(Render(), "\x1b[6;5H\x1b[37m \x1b[4 q\x1b[5G\x1b[?25h");
  frame.CursorShape = 0x0007;  // block
  EXPECT_EQ(Render(), "\x1b[2 q");
  frame.CursorShape = 0x0C0D;  // monochrome normal
  frame.CursorCol = 7;
  EXPECT_EQ(Render(), "   \x1b[4 q\x1b[7G");
  frame.CursorShape = 0x2000;
  EXPECT_EQ(Render(), "\x1b[?25l");
  EXPECT_EQ(Render(), "");
}

TEST_F(TerminalRenderTest, TheCursorComesBackAfterDrawing) {
  frame.CursorShape = 0x0607;
  frame.CursorCol = 2;
  frame.CursorRow = 2;
  Render();
  Put(frame, 40, 10, 'x', 7);
  EXPECT_EQ(Render(), "\x1b[10;40Hx\x1b[2;2H");
}

TEST_F(TerminalRenderTest, TheLinuxConsoleTakesItsOwnCursorShapes) {
  profile.LinuxConsole = true;
  frame.CursorShape = 0x0607;
  EXPECT_EQ(Render(), "\x1b[H\x1b[37m \x1b[?2c\r\x1b[?25h");
  frame.CursorShape = 0x0007;
  EXPECT_EQ(Render(), "\x1b[?6c");
}

TEST_F(TerminalRenderTest, AfterForgettingTheScreenItIsClearedAndDrawnAgain) {
  Put(frame, 40, 12, 'q', 0x1E);
  Render();
  ForgetScreen(state);
  EXPECT_EQ(Render(), "\x1b[0;40m\x1b[2J\x1b[12;40H\x1b[93;44mq");
}

TEST_F(TerminalRenderTest, TheTooSmallNoticeFitsTheWindow) {
  std::string out;
  RenderTooSmall(state, 40, 20, out);
  EXPECT_EQ(out,
            "\x1b[0m\x1b[2J\x1b[1;1Hqelcfg needs an 80 x 25 window - please\x1b[2;1Henlarge this "
            "one");
  out.clear();
  RenderTooSmall(state, 10, 3, out);
  std::string text = std::regex_replace(out, std::regex("\x1b\\[[0-9;?]*[A-Za-z]"), "\n");
  std::vector<std::string> lines;
  for (size_t at = 0, next; at <= text.size(); at = next + 1) {
    next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    if (next > at) lines.push_back(text.substr(at, next - at));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"qelcfg", "needs an", "80 x 25"}));
  // Coming back, the page is cleared and drawn whole.
  Put(frame, 40, 12, 'q', 0x1E);
  EXPECT_EQ(Render(), "\x1b[40m\x1b[2J\x1b[12;40H\x1b[93;44mq");
}
