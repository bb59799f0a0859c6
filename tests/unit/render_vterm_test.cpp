// The renderer's bytes played into a terminal emulator (libvterm): for
// seeded random pairs of pages, the first drawn on a fresh screen and the
// second over it, every cell of the emulator must show the page's glyph in
// the page's colours and modes, the cursor must stand where the frame puts
// it, and the screen must never scroll. The byte stream must also keep to
// what the terminal was said to have: no repeat without rep, no erase in
// colours without bce, no erase in place without ech, and a repeat only
// straight after the glyph it repeats.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "console/terminal/terminal_render.h"
#include "shared/cp437.h"

namespace {

struct Emulator {
  VTerm* Vt = nullptr;
  VTermScreen* Screen = nullptr;
  int Scrolled = 0;
  Emulator() {
    Vt = vterm_new(ScreenRows, ScreenCols);
    vterm_set_utf8(Vt, 1);
    Screen = vterm_obtain_screen(Vt);
    static const VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.sb_pushline = [](int, const VTermScreenCell*, void* user) {
        ++static_cast<Emulator*>(user)->Scrolled;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(Screen, &callbacks, this);
    vterm_screen_reset(Screen, 1);
  }
  ~Emulator() { vterm_free(Vt); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  void Play(const std::string& bytes) { vterm_input_write(Vt, bytes.data(), bytes.size()); }
};

int ColourOf(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
}

// The first cell (1-based) where the emulator differs from the page, with
// what it shows and what the page wants; empty when none does.
std::string FirstDifference(const Emulator& vt, const RenderProfile& profile,
                            const ConsoleFrame& frame) {
  for (int row = 0; row < ScreenRows; ++row) {
    for (int col = 0; col < ScreenCols; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vt.Screen, VTermPos{row, col}, &cell);
      const int at = (row * ScreenCols + col) * 2;
      const Pen pen = PenFor(frame.Cells[at + 1], profile);
      const uint32_t shown = cell.chars[0] == 0 ? ' ' : cell.chars[0];
      const uint32_t wanted = pen.Invisible ? ' ' : Cp437Unicode[frame.Cells[at]];
      const Pen look = pen.Invisible ? Pen{} : pen;
      Pen got;
      got.Fg = ColourOf(cell.fg, true);
      got.Bg = ColourOf(cell.bg, false);
      got.Bold = cell.attrs.bold;
      got.Underline = cell.attrs.underline != 0;
      got.Blink = cell.attrs.blink;
      got.Reverse = cell.attrs.reverse;
      // A blank shows no foreground, bold or blink unless underlined or reversed; the
      // cursor's cell keeps its own, since a cursor may swap the colours.
      const bool cursorCell =
          !(frame.CursorShape & 0x2000) && row + 1 == frame.CursorRow && col + 1 == frame.CursorCol;
      if (wanted == ' ' && !look.Underline && !look.Reverse && !cursorCell) {
        got.Fg = look.Fg;
        got.Bold = look.Bold;
        got.Blink = look.Blink;
      }
      if (shown == wanted && got == look) continue;
      std::ostringstream what;
      what << "cell " << col + 1 << "," << row + 1 << ": shows U+" << std::hex << shown << " fg "
           << std::dec << got.Fg << " bg " << got.Bg << " b" << got.Bold << " u" << got.Underline
           << " k" << got.Blink << " r" << got.Reverse << "; page wants U+" << std::hex << wanted
           << " fg " << std::dec << look.Fg << " bg " << look.Bg << " b" << look.Bold << " u"
           << look.Underline << " k" << look.Blink << " r" << look.Reverse << " (attribute "
           << int(frame.Cells[at + 1]) << ")";
      return what.str();
    }
  }
  return "";
}

// Walks the bytes as a terminal would parse them and names the first one
// the profile does not allow; empty when all keep to it.
std::string StreamFault(const std::string& bytes, const RenderProfile& profile) {
  bool defaultBg = true;
  bool afterGlyph = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b != 0x1b) {
      if (b < 0x20 || b == 0x7f) {
        if (b != '\r' && b != '\n') return "control byte " + std::to_string(b);
        afterGlyph = false;
      } else if (b < 0x80 || b >= 0xc0) {
        afterGlyph = true;
      }
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "an escape that is not CSI";
    size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    if (end >= bytes.size()) return "an unfinished sequence";
    const std::string params = bytes.substr(i + 2, end - i - 2);
    const char final = bytes[end];
    if (final == 'm') {
      std::istringstream in(params);
      std::string p;
      if (params.empty()) defaultBg = true;
      while (std::getline(in, p, ';')) {
        const int n = p.empty() ? 0 : std::stoi(p);
        if (n == 0) defaultBg = true;
        if (n == 49) defaultBg = true;
        if (n >= 40 && n <= 47) defaultBg = false;
      }
    }
    if (final == 'b' && (!profile.Rep || !afterGlyph))
      return "a repeat at byte " + std::to_string(i);
    if (final == 'X' && !profile.Ech) return "an erase in place without ech";
    if ((final == 'K' || final == 'X' || final == 'J') && !profile.Bce && !defaultBg)
      return "an erase in colours without bce at byte " + std::to_string(i);
    afterGlyph = false;
    i = end + 1;
  }
  return "";
}

// Pages like the program's: a background, framed windows with titles and
// bars, text with hot letters, runs of one character, any code in any
// attribute here and there, and the last column and row in use.
struct PageMaker {
  std::mt19937 Random;
  explicit PageMaker(uint32_t seed) : Random(seed) {}

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }

  uint8_t Attribute() {
    static const uint8_t common[] = {0x07, 0x70, 0x1F, 0x4E, 0x0F, 0x00, 0x08, 0x87, 0xF0,
                                     0x7F, 0x01, 0x09, 0x5E, 0x17, 0x0C, 0x3B, 0x71, 0x8F};
    if (Between(0, 4) == 0) return static_cast<uint8_t>(Between(0, 255));
    return common[Between(0, sizeof common - 1)];
  }

  static void Put(ConsoleFrame& f, int col, int row, uint8_t ch, uint8_t attr) {
    const int at = ((row - 1) * ScreenCols + col - 1) * 2;
    f.Cells[at] = ch;
    f.Cells[at + 1] = attr;
  }

  void Fill(ConsoleFrame& f, int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col) Put(f, col, row, ch, attr);
  }

  void Window(ConsoleFrame& f) {
    const int left = Between(1, 70), top = Between(1, 22);
    const int right = Between(left + 2, ScreenCols), bottom = Between(top + 2, ScreenRows);
    const uint8_t frameAttr = Attribute(), inside = Attribute();
    Fill(f, left, top, right, bottom, ' ', inside);
    for (int col = left + 1; col < right; ++col) {
      Put(f, col, top, 0xC4, frameAttr);
      Put(f, col, bottom, 0xC4, frameAttr);
    }
    for (int row = top + 1; row < bottom; ++row) {
      Put(f, left, row, 0xB3, frameAttr);
      Put(f, right, row, 0xB3, frameAttr);
    }
    Put(f, left, top, 0xDA, frameAttr);
    Put(f, right, top, 0xBF, frameAttr);
    Put(f, left, bottom, 0xC0, frameAttr);
    Put(f, right, bottom, 0xD9, frameAttr);
    for (int row = top + 1; row < bottom; ++row) {
      if (Between(0, 2) == 0) continue;
      const uint8_t attr = Between(0, 5) == 0 ? Attribute() : inside;
      Text(f, left + 1, row, right - left - 1, attr);
    }
  }

  void Text(ConsoleFrame& f, int col, int row, int width, uint8_t attr) {
    for (int i = 0; i < width && col + i <= ScreenCols; ++i) {
      uint8_t ch = static_cast<uint8_t>(Between(0, 9) == 0 ? ' ' : Between('a', 'z'));
      if (Between(0, 15) == 0) ch = static_cast<uint8_t>(Between(0, 255));
      Put(f, col + i, row, ch, Between(0, 12) == 0 ? Attribute() : attr);
    }
  }

  void Scatter(ConsoleFrame& f) {
    const int count = Between(0, 40);
    for (int i = 0; i < count; ++i)
      Put(f, Between(1, ScreenCols), Between(1, ScreenRows), static_cast<uint8_t>(Between(0, 255)),
          Attribute());
  }

  void Run(ConsoleFrame& f) {
    const int row = Between(1, ScreenRows), col = Between(1, ScreenCols);
    const int length = Between(1, ScreenCols - col + 1);
    const uint8_t ch = Between(0, 1) ? ' ' : static_cast<uint8_t>(Between(0, 255));
    Fill(f, col, row, col + length - 1, row, ch, Attribute());
  }

  void Change(ConsoleFrame& f) {
    const int steps = Between(1, 6);
    for (int i = 0; i < steps; ++i) {
      switch (Between(0, 4)) {
        case 0:
          Window(f);
          break;
        case 1:
          Scatter(f);
          break;
        case 2:
          Run(f);
          break;
        case 3:
          Text(f, Between(1, ScreenCols), Between(1, ScreenRows), Between(1, 80), Attribute());
          break;
        default:
          Put(f, ScreenCols, Between(1, ScreenRows), static_cast<uint8_t>(Between(0, 255)),
              Attribute());
          Put(f, Between(1, ScreenCols), ScreenRows, static_cast<uint8_t>(Between(0, 255)),
              Attribute());
          break;
      }
    }
    f.CursorCol = Between(1, ScreenCols);
    f.CursorRow = Between(1, ScreenRows);
    const int shape = Between(0, 2);
    f.CursorShape = shape == 0 ? 0x2000 : shape == 1 ? 0x0607 : 0x0007;
  }

  ConsoleFrame First() {
    ConsoleFrame f{};
    const uint8_t background = Attribute();
    Fill(f, 1, 1, ScreenCols, ScreenRows, Between(0, 7) == 0 ? 0xB1 : ' ', background);
    Change(f);
    return f;
  }
};

struct ProfileCase {
  const char* Name;
  RenderProfile Profile;
};

const ProfileCase Profiles[] = {
    {"colour", {}},
    {"colour bce", {.Bce = true, .Ech = true}},
    {"colour bce without ech", {.Bce = true}},
    {"colour rep", {.Rep = true}},
    {"colour bce rep", {.Bce = true, .Ech = true, .Rep = true}},
    {"eight colours bce rep", {.BrightViaBold = true, .Bce = true, .Ech = true, .Rep = true}},
    {"mono", {.Mono = true}},
    {"mono ech", {.Mono = true, .Ech = true}},
    {"mono bce rep", {.Mono = true, .Bce = true, .Ech = true, .Rep = true}},
    {"last cell scrolls", {.Bce = true, .Ech = true, .Rep = true, .LastCellScrolls = true}},
    {"mono last cell scrolls", {.Mono = true, .Rep = true, .LastCellScrolls = true}},
};

constexpr int PairsPerProfile = 60;

}  // namespace

TEST(RenderIntoTerminalTest, RandomPagePairsShowExactlyThePage) {
  for (const ProfileCase& p : Profiles) {
    for (int seed = 1; seed <= PairsPerProfile; ++seed) {
      PageMaker maker(static_cast<uint32_t>(seed));
      Emulator vt;
      RenderState state;
      ConsoleFrame frame = maker.First();
      for (int step = 0; step < 2; ++step) {
        if (step == 1) maker.Change(frame);
        std::string out;
        RenderFrame(state, p.Profile, frame, out);
        const std::string where = std::string(p.Name) + ", seed " + std::to_string(seed) +
                                  ", page " + std::to_string(step + 1);
        ASSERT_EQ(StreamFault(out, p.Profile), "") << where;
        vt.Play(out);
        ASSERT_EQ(FirstDifference(vt, p.Profile, frame), "") << where;
        ASSERT_EQ(vt.Scrolled, 0) << where;
        if (!(frame.CursorShape & 0x2000)) {
          VTermPos pos{};
          vterm_state_get_cursorpos(vterm_obtain_state(vt.Vt), &pos);
          EXPECT_EQ(pos.row + 1, frame.CursorRow) << where;
          EXPECT_EQ(pos.col + 1, frame.CursorCol) << where;
        }
      }
    }
  }
}

// The same frame again sends nothing, whatever came before.
TEST(RenderIntoTerminalTest, APageDrawnAgainSendsNothing) {
  for (const ProfileCase& p : Profiles) {
    PageMaker maker(7);
    RenderState state;
    ConsoleFrame frame = maker.First();
    std::string out;
    RenderFrame(state, p.Profile, frame, out);
    out.clear();
    RenderFrame(state, p.Profile, frame, out);
    EXPECT_EQ(out, "") << p.Name;
  }
}
