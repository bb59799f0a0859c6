#include "console/terminal/terminal_render.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <vector>

#include "console/terminal/terminal_charset.h"
#include "shared/cp437.h"

const char* const TooSmallNotice = "qelcfg needs an 80 x 25 window - please enlarge this one";

namespace {

// The terminal's character set when it is not UTF-8; null for UTF-8.
const TerminalCharset* OtherSet(const RenderProfile& profile) {
  return profile.Charset != nullptr && !profile.Charset->Utf8 ? profile.Charset : nullptr;
}

// The bytes of one page character, in the terminal's character set: the
// one place a code becomes output. A glyph may take several bytes; it is
// never a control character.
void AppendGlyphBytes(std::string& out, const RenderProfile& profile, uint8_t code) {
  if (const TerminalCharset* set = OtherSet(profile))
    out += set->Glyphs[code].Bytes;
  else
    AppendCp437Glyph(out, code);
}

// Outside UTF-8 some glyphs come from the terminal's line-drawing set,
// which is switched only where a glyph needs it.
void SwitchLines(std::string& out, RenderState& s, const RenderProfile& profile, uint8_t code) {
  const TerminalCharset* set = OtherSet(profile);
  if (set == nullptr) return;
  const bool lines = set->Glyphs[code].LineDrawing;
  if (lines == s.LinesOn) return;
  out += lines ? set->LinesOn : set->LinesOff;
  s.LinesOn = lines;
}

void AppendGlyph(std::string& out, RenderState& s, const RenderProfile& profile, uint8_t code) {
  SwitchLines(out, s, profile, code);
  AppendGlyphBytes(out, profile, code);
}

int GlyphSize(const RenderProfile& profile, uint8_t code) {
  std::string glyph;  // short enough to stay in the string itself
  AppendGlyphBytes(glyph, profile, code);
  return static_cast<int>(glyph.size());
}

// A cell as the terminal shows it: the code of its glyph in the high half,
// its pen packed into the low one. Codes 0 and 32 show the same blank.
constexpr uint32_t Blank = 0x20;
constexpr uint16_t InvisibleLook = 0x8000;
// The packed pen: foreground + 1 in bits 0-4, background + 1 in bits 5-8,
// then one bit for each mode.
constexpr uint32_t FgBits = 0x1F;
constexpr uint32_t BoldBit = 1 << 9, UnderlineBit = 1 << 10, BlinkBit = 1 << 11,
                   ReverseBit = 1 << 12;
constexpr uint32_t ModeBits = BoldBit | UnderlineBit | BlinkBit | ReverseBit;

uint16_t PackPen(const Pen& p) {
  return static_cast<uint16_t>((p.Fg + 1) | (p.Bg + 1) << 5 | (p.Bold ? BoldBit : 0) |
                               (p.Underline ? UnderlineBit : 0) | (p.Blink ? BlinkBit : 0) |
                               (p.Reverse ? ReverseBit : 0));
}

Pen UnpackPen(uint32_t bits) {
  Pen p;
  p.Fg = static_cast<int>(bits & FgBits) - 1;
  p.Bg = static_cast<int>((bits >> 5) & 0x0F) - 1;
  p.Bold = (bits & BoldBit) != 0;
  p.Underline = (bits & UnderlineBit) != 0;
  p.Blink = (bits & BlinkBit) != 0;
  p.Reverse = (bits & ReverseBit) != 0;
  return p;
}

uint8_t CodeOf(uint32_t key) { return static_cast<uint8_t>(key >> 16); }

void PrepareLooks(RenderState& s, const RenderProfile& profile) {
  if (s.LooksKnown && s.LooksFor == profile) return;
  s.DrawnKnown = false;
  for (int a = 0; a < 256; ++a) {
    Pen p = PenFor(static_cast<uint8_t>(a), profile);
    s.Looks[a] = p.Invisible ? InvisibleLook : PackPen(p);
  }
  s.LooksFor = profile;
  s.LooksKnown = true;
}

// A blank shows its background only: unless it is underlined or reversed,
// any foreground, bold or blink will do, and those in use or the next
// glyph's are taken instead of switching for a cell that cannot show them.
constexpr uint32_t AnyFg = FgBits;  // no real foreground packs to this
constexpr uint32_t UnseenBits = FgBits | BoldBit | BlinkBit;
constexpr uint32_t ShowsFgBits = UnderlineBit | ReverseBit;

uint32_t KeyOf(const RenderState& s, uint8_t code, uint8_t attr, bool exact = false) {
  uint16_t look = s.Looks[attr];
  if (look & InvisibleLook) return Blank << 16;
  const uint32_t glyph = code == 0 ? Blank : code;
  if (!exact && glyph == Blank && (look & ShowsFgBits) == 0)
    return glyph << 16 | (look & ~UnseenBits) | AnyFg;
  return glyph << 16 | look;
}

bool AnyForeground(uint32_t key) { return (key & FgBits) == AnyFg; }

// Whether a cell of key shows right when written in pen.
bool ShowsIn(uint32_t key, const Pen& pen) {
  const uint32_t packed = PackPen(pen);
  if (AnyForeground(key)) return ((key ^ packed) & 0xFFFF & ~UnseenBits) == 0;
  return (key & 0xFFFF) == packed;
}

// The pen to write a cell of key in: its own, or for a blank the pen in use
// when that shows it, else the next cell's foreground (0: none known).
Pen PenToWrite(const RenderState& s, uint32_t key, uint32_t next = 0) {
  if (!AnyForeground(key)) return UnpackPen(key);
  if (s.PenKnown && ShowsIn(key, s.Current)) return s.Current;
  Pen pen = UnpackPen(key & ~FgBits);
  const bool nextKnown = next != 0 && !AnyForeground(next);
  if (nextKnown || s.PenKnown) {
    const Pen like = nextKnown ? UnpackPen(next) : s.Current;
    pen.Fg = like.Fg;
    pen.Bold = like.Bold;
    pen.Blink = like.Blink;
  }
  return pen;
}

// A blank the terminal can make by erasing: erased cells take the current
// colours (where the terminal has bce, otherwise its own) and no other mode.
bool Erasable(uint32_t key, const RenderProfile& profile) {
  if (CodeOf(key) != Blank || (key & ModeBits) != 0) return false;
  return profile.Bce || (key & 0xFFFF) == 0 ||
         (AnyForeground(key) && (key & 0xFFFF & ~FgBits) == 0);
}

// What the terminal holds after a cell of key was written in the pen in
// use: a blank keeps the foreground it was written in, so that a cursor
// coming to rest on it finds the colours it needs.
uint32_t Written(uint32_t key, const RenderState& s) {
  if (!AnyForeground(key)) return key;
  return (key & ~UnseenBits) | (PackPen(s.Current) & UnseenBits);
}

// Whether a cell the terminal shows as shown already shows want.
bool Matches(uint32_t want, uint32_t shown) {
  if (want == shown) return true;
  return AnyForeground(want) && ((want ^ shown) & ~UnseenBits) == 0;
}

int Digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

void AppendNumber(std::string& out, int n) {
  char digits[4];
  int size = 0;
  do {
    digits[size++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && size < 4);
  while (size > 0) out += digits[--size];
}

// ESC [ n X style: a count of 1 is left out.
int CountedCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

void AppendCounted(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendNumber(out, n);
  out += final;
}

// A cursor move, planned before it is made so its cost can be weighed.
struct MovePlan {
  int Cost = 0;
  bool Absolute = false;  // ESC [ row ; col H
  int LineFeeds = 0;      // LF keeps the column (no output processing)
  bool Return = false;    // CR
  int Column = 0;         // ESC [ col G
  int Forward = 0;        // ESC [ n C
};

int CupCost(int row, int col) {
  if (col == 1) return row == 1 ? 3 : 3 + Digits(row);
  return 4 + Digits(row) + Digits(col);
}

// The cheapest way along one row, from col to the column to.
MovePlan PlanAlongRow(int col, int to) {
  MovePlan plan;
  if (col == to) return plan;
  plan.Cost = CountedCost(to);
  plan.Column = to;
  // CR, then forward from the first column.
  int viaReturn = 1 + (to == 1 ? 0 : CountedCost(to - 1));
  if (viaReturn < plan.Cost) {
    plan = MovePlan{};
    plan.Cost = viaReturn;
    plan.Return = true;
    plan.Forward = to - 1;
  }
  if (to > col && CountedCost(to - col) < plan.Cost) {
    plan = MovePlan{};
    plan.Cost = CountedCost(to - col);
    plan.Forward = to - col;
  }
  return plan;
}

// The cheapest move from (row, col) (0: unknown) to (toRow, toCol). Down
// goes by line feeds, never past the row asked for, so the screen never
// scrolls.
MovePlan PlanMove(int row, int col, int toRow, int toCol) {
  MovePlan best;
  if (row == toRow && col == toCol) return best;
  best.Cost = CupCost(toRow, toCol);
  best.Absolute = true;
  if (row <= 0 || col <= 0) return best;
  if (row == toRow) {
    MovePlan along = PlanAlongRow(col, toCol);
    if (along.Cost < best.Cost) best = along;
  } else if (toRow > row && toRow - row < best.Cost) {
    MovePlan along = PlanAlongRow(col, toCol);
    along.LineFeeds = toRow - row;
    along.Cost += along.LineFeeds;
    if (along.Cost < best.Cost) best = along;
  }
  return best;
}

void AppendMovePlan(std::string& out, const MovePlan& plan, int toRow, int toCol) {
  if (plan.Absolute) {
    out += "\x1b[";
    if (toRow != 1 || toCol != 1) AppendNumber(out, toRow);
    if (toCol != 1) {
      out += ';';
      AppendNumber(out, toCol);
    }
    out += 'H';
    return;
  }
  out.append(static_cast<size_t>(plan.LineFeeds), '\n');
  if (plan.Return) out += '\r';
  if (plan.Column > 0) AppendCounted(out, plan.Column, 'G');
  if (plan.Forward > 0) AppendCounted(out, plan.Forward, 'C');
}

void AppendMove(std::string& out, RenderState& s, int row, int col) {
  AppendMovePlan(out, PlanMove(s.Row, s.Col, row, col), row, col);
  s.Row = row;
  s.Col = col;
}

// The parameters of one SGR sequence, kept off the heap.
struct PenParams {
  char Text[40];
  int Size = 0;
  void Add(int n) {
    if (Size > 0) Text[Size++] = ';';
    if (n >= 100) Text[Size++] = static_cast<char>('0' + n / 100);
    if (n >= 10) Text[Size++] = static_cast<char>('0' + n / 10 % 10);
    Text[Size++] = static_cast<char>('0' + n % 10);
  }
};

int ForegroundCode(int fg) { return fg < 8 ? 30 + fg : 90 + fg - 8; }

// Turns on what to has beyond from.
void AddPenParams(PenParams& params, const Pen& from, const Pen& to) {
  if (to.Bold && !from.Bold) params.Add(1);
  if (to.Underline && !from.Underline) params.Add(4);
  if (to.Blink && !from.Blink) params.Add(5);
  if (to.Reverse && !from.Reverse) params.Add(7);
  if (to.Fg != from.Fg) params.Add(to.Fg < 0 ? 39 : ForegroundCode(to.Fg));
  if (to.Bg != from.Bg) params.Add(to.Bg < 0 ? 49 : 40 + to.Bg);
}

// The shorter of switching each mode off on its own (22/24/25/27, 39/49)
// and a full reset followed by what the new pen needs.
void AppendPen(std::string& out, RenderState& s, const Pen& to) {
  if (s.PenKnown && s.Current == to) return;
  PenParams reset;
  if (!(to == Pen{})) reset.Add(0);
  AddPenParams(reset, Pen{}, to);
  const PenParams* chosen = &reset;
  PenParams step;
  if (s.PenKnown) {
    const Pen& was = s.Current;
    if (was.Bold && !to.Bold) step.Add(22);
    if (was.Underline && !to.Underline) step.Add(24);
    if (was.Blink && !to.Blink) step.Add(25);
    if (was.Reverse && !to.Reverse) step.Add(27);
    AddPenParams(step, was, to);
    if (step.Size <= reset.Size) chosen = &step;
  }
  out += "\x1b[";
  out.append(chosen->Text, static_cast<size_t>(chosen->Size));
  out += 'm';
  s.Current = to;
  s.PenKnown = true;
}

// Writes count cells of key from the cursor: the glyph, then either the
// glyph again or the terminal's repeat, whichever is shorter. The repeat
// follows its glyph at once, so it repeats that glyph and nothing else.
void AppendRun(std::string& out, RenderState& s, const RenderProfile& profile, uint32_t key,
               int count, uint32_t next = 0) {
  AppendPen(out, s, PenToWrite(s, key, next));
  const uint8_t code = CodeOf(key);
  SwitchLines(out, s, profile, code);
  const size_t before = out.size();
  AppendGlyphBytes(out, profile, code);
  const int size = static_cast<int>(out.size() - before);
  // Some terminals (libvterm) take a repeat that stops in the last but one
  // column for one that reached the margin, and wrap the next glyph; there
  // the run's last glyph is written on its own.
  const int repeated = s.Col + count - 1 == ScreenCols - 1 ? count - 2 : count - 1;
  if (repeated > 0 && profile.Rep &&
      CountedCost(repeated) + (count - 1 - repeated) * size < size * (count - 1)) {
    AppendCounted(out, repeated, 'b');
    for (int i = repeated + 1; i < count; ++i) out.append(out, before, static_cast<size_t>(size));
  } else {
    for (int i = 1; i < count; ++i) out.append(out, before, static_cast<size_t>(size));
  }
  s.Col += count;
  // Past the last column the position is never taken for granted: the
  // terminal may hold it in a pending wrap or have wrapped already.
  if (s.Col > ScreenCols) s.Row = s.Col = 0;
}

// The unchanged cells between the cursor and col sent again, when that is
// shorter than the move over them; they must show in the current pen.
// A line-drawing glyph counts as switching the set as well.
bool Refill(std::string& out, RenderState& s, const RenderProfile& profile, const uint32_t* want,
            int row, int col) {
  if (!s.PenKnown || s.Row != row || s.Col <= 0 || s.Col >= col) return false;
  int cost = 0;
  const int move = PlanMove(s.Row, s.Col, row, col).Cost;
  for (int c = s.Col; c < col; ++c) {
    if (!ShowsIn(want[c - 1], s.Current)) return false;
    const uint8_t code = CodeOf(want[c - 1]);
    cost += GlyphSize(profile, code);
    const TerminalCharset* set = OtherSet(profile);
    if (set != nullptr && set->Glyphs[code].LineDrawing)
      cost += static_cast<int>(set->LinesOn.size() + set->LinesOff.size());
    if (cost >= move) return false;
  }
  for (int c = s.Col; c < col; ++c) AppendGlyph(out, s, profile, CodeOf(want[c - 1]));
  s.Col = col;
  return true;
}

void PlaceCursor(std::string& out, RenderState& s, const RenderProfile& profile,
                 const uint32_t* want, int row, int col) {
  if (s.Row == row && s.Col == col) return;  // the common case: the next cell of a row
  if (!Refill(out, s, profile, want, row, col)) AppendMove(out, s, row, col);
}

// Where the terminal would scroll on writing the page's last cell, the cell
// is written one to the left and pushed into place with an inserted blank;
// then its left neighbour is written again.
void DrawLastCell(std::string& out, RenderState& s, const RenderProfile& profile,
                  const uint32_t* want, uint32_t* shown) {
  const int last = ScreenCols;
  PlaceCursor(out, s, profile, want, ScreenRows, last - 1);
  AppendRun(out, s, profile, want[last - 1], 1);
  AppendMove(out, s, ScreenRows, last - 1);
  out += "\x1b[@";
  AppendRun(out, s, profile, want[last - 2], 1);
  shown[last - 2] = want[last - 2];
  shown[last - 1] = want[last - 1];
  s.Row = s.Col = 0;
}

void RenderRow(std::string& out, RenderState& s, const RenderProfile& profile, int row,
               const uint32_t* want, uint32_t* shown) {
  auto changed = [&](int c) { return !Matches(want[c - 1], shown[c - 1]); };
  const bool guardLast = profile.LastCellScrolls && row == ScreenRows;
  // The last cell's trick writes its left neighbour as well.
  const bool pushLast =
      guardLast && changed(ScreenCols) && !Erasable(want[ScreenCols - 1], profile);
  const int end = pushLast ? ScreenCols - 2 : guardLast ? ScreenCols - 1 : ScreenCols;
  auto nextChanged = [&](int c) {
    while (c <= end && !changed(c)) ++c;
    return c;
  };
  for (int col = nextChanged(1); col <= end;) {
    const uint32_t key = want[col - 1];
    int same = col;  // the last cell of the run of this key
    while (same < end && want[same] == key) ++same;
    int last = same;  // the last changed cell of the run
    while (last > col && !changed(last)) --last;
    const int next = nextChanged(last + 1);
    // Most cells of a line of text: one glyph in the pen in use, where the
    // cursor already stands. Sent as it is, without weighing moves, pens
    // and repeats that cannot apply.
    if (col == last && s.Row == row && s.Col == col && s.PenKnown && CodeOf(key) != Blank &&
        !AnyForeground(key) && (key & 0xFFFF) == PackPen(s.Current) &&
        OtherSet(profile) == nullptr) {
      AppendCp437Glyph(out, CodeOf(key));
      shown[col - 1] = key;
      if (++s.Col > ScreenCols) s.Row = s.Col = 0;
      col = next;
      continue;
    }
    PlaceCursor(out, s, profile, want, row, col);
    const int count = last - col + 1;
    const uint32_t after = last < ScreenCols ? want[last] : 0;  // the cell after the run
    if (!Erasable(key, profile)) {
      AppendRun(out, s, profile, key, count, after);
      std::fill(shown + col - 1, shown + last, Written(key, s));
      col = next;
      continue;
    }
    // A blank run: written, repeated, or erased in place (which leaves the
    // cursor where it was). Each way is weighed with the move that follows.
    AppendPen(out, s, PenToWrite(s, key, after));
    const int written =
        profile.Rep && count > 2 ? std::min(count, 2 + CountedCost(count - 2)) : count;
    const int afterWrite = written + (next > end ? 0 : PlanMove(row, last + 1, row, next).Cost);
    const bool toEnd = same == ScreenCols && !guardLast;
    const int erase = toEnd ? 3 : CountedCost(count);
    const int afterErase = erase + (next > end ? 0 : PlanMove(row, col, row, next).Cost);
    if ((toEnd || profile.Ech) && afterErase < afterWrite) {
      if (toEnd) {
        out += "\x1b[K";
        std::fill(shown + col - 1, shown + ScreenCols, key);
      } else {
        AppendCounted(out, count, 'X');
        std::fill(shown + col - 1, shown + last, key);
      }
    } else {
      AppendRun(out, s, profile, key, count, after);
      std::fill(shown + col - 1, shown + last, Written(key, s));
    }
    col = next;
  }
  if (pushLast) {
    DrawLastCell(out, s, profile, want, shown);
  } else if (guardLast && changed(ScreenCols)) {
    PlaceCursor(out, s, profile, want, row, ScreenCols);
    AppendPen(out, s, PenToWrite(s, want[ScreenCols - 1]));
    out += "\x1b[K";
    shown[ScreenCols - 1] = want[ScreenCols - 1];
  }
}

// The first frame after a forgotten screen clears it once, in the pen of
// the page's most common blank that erasing can make.
void ClearForFrame(std::string& out, RenderState& s, const RenderProfile& profile,
                   const ConsoleFrame& frame) {
  std::vector<std::pair<uint32_t, int>> counts;
  for (int i = 0; i < ScreenCols * ScreenRows; ++i) {
    const uint32_t key = KeyOf(s, frame.Cells[2 * i], frame.Cells[2 * i + 1]);
    if (!Erasable(key, profile)) continue;
    auto it =
        std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == key; });
    if (it == counts.end())
      counts.emplace_back(key, 1);
    else
      ++it->second;
  }
  uint32_t background = Blank << 16;
  int most = 0;
  for (const auto& [key, n] : counts)
    if (n > most) {
      most = n;
      background = key;
    }
  AppendPen(out, s, PenToWrite(s, background));
  out += "\x1b[2J";
  std::fill(std::begin(s.Shown), std::end(s.Shown), background);
  s.PageKnown = true;
}

void AppendCursor(std::string& out, RenderState& s, const RenderProfile& profile,
                  const ConsoleFrame& frame) {
  if (frame.CursorShape & 0x2000) {
    if (s.CursorVisible != 0) out += "\x1b[?25l";
    s.CursorVisible = 0;
    return;
  }
  int block = ((frame.CursorShape >> 8) & 0x1F) == 0 ? 1 : 0;
  if (s.CursorBlock != block) {
    if (profile.LinuxConsole)
      out += block ? "\x1b[?6c" : "\x1b[?2c";
    else
      out += block ? "\x1b[2 q" : "\x1b[4 q";
    s.CursorBlock = block;
  }
  AppendMove(out, s, std::clamp(frame.CursorRow, 1, ScreenRows),
             std::clamp(frame.CursorCol, 1, ScreenCols));
  if (s.CursorVisible != 1) out += "\x1b[?25h";
  s.CursorVisible = 1;
}

}  // namespace

int AnsiColor(int pcColor) {
  return (pcColor & 0x0A) | ((pcColor & 1) << 2) | ((pcColor >> 2) & 1);
}

Pen PenFor(uint8_t attribute, const RenderProfile& profile) {
  Pen pen;
  int fg = attribute & 0x0F;
  int bg = (attribute >> 4) & 0x07;
  bool blink = (attribute & 0x80) != 0;
  if (!profile.Mono) {
    pen.Fg = AnsiColor(fg);
    pen.Bg = AnsiColor(bg);
    pen.Blink = blink;
    if (profile.BrightViaBold && pen.Fg >= 8) {
      pen.Fg -= 8;
      pen.Bold = true;
    }
    return pen;
  }
  // A monochrome display knows normal, bright, underline, reverse and blank.
  if ((fg & 7) == 0 && bg == 0) {
    pen.Invisible = true;
    return pen;
  }
  // A light background is reverse video (70h, and 7Fh for a bright letter
  // in a reverse bar); other backgrounds show as black.
  pen.Bold = (fg & 8) != 0;
  pen.Blink = blink;
  if (bg == 7)
    pen.Reverse = true;
  else if ((fg & 7) == 1)
    pen.Underline = true;
  return pen;
}

void RenderFrame(RenderState& s, const RenderProfile& profile, const ConsoleFrame& frame,
                 std::string& out) {
  PrepareLooks(s, profile);
  if (!s.PageKnown) {
    ClearForFrame(out, s, profile, frame);
    s.DrawnKnown = false;
  }
  constexpr int RowBytes = ScreenCols * 2;
  std::array<uint32_t, ScreenCols> want;
  for (int row = 1; row <= ScreenRows; ++row) {
    const int at = (row - 1) * RowBytes;
    const bool cursorRow = !(frame.CursorShape & 0x2000) && row == frame.CursorRow;
    if (s.DrawnKnown && !cursorRow && std::memcmp(s.Drawn + at, frame.Cells + at, RowBytes) == 0)
      continue;
    for (int c = 0; c < ScreenCols; ++c)
      want[c] = KeyOf(s, frame.Cells[at + 2 * c], frame.Cells[at + 2 * c + 1]);
    // Some terminals show the cursor by swapping the colours of its cell.
    if (cursorRow && frame.CursorCol >= 1 && frame.CursorCol <= ScreenCols) {
      const int c = frame.CursorCol - 1;
      want[c] = KeyOf(s, frame.Cells[at + 2 * c], frame.Cells[at + 2 * c + 1], true);
    }
    RenderRow(out, s, profile, row, want.data(), s.Shown + (row - 1) * ScreenCols);
    std::memcpy(s.Drawn + at, frame.Cells + at, RowBytes);
  }
  s.DrawnKnown = true;
  // No frame ends in the line-drawing set: text written after it (the
  // notice, the shell's) stays text.
  if (s.LinesOn) out += profile.Charset->LinesOff;
  s.LinesOn = false;
  AppendCursor(out, s, profile, frame);
}

void ForgetScreen(RenderState& s) {
  s.PageKnown = false;
  s.DrawnKnown = false;
  s.PenKnown = false;
  s.Row = s.Col = 0;
}

void RenderTooSmall(RenderState& s, int cols, int rows, std::string& out) {
  ForgetScreen(s);
  out += "\x1b[0m\x1b[2J";
  s.PenKnown = true;
  s.Current = Pen{};
  if (s.CursorVisible != 0) out += "\x1b[?25l";
  s.CursorVisible = 0;
  cols = std::max(cols, 1);
  std::vector<std::string> lines(1);
  std::istringstream words(TooSmallNotice);
  for (std::string word; words >> word;) {
    while (static_cast<int>(word.size()) > cols) {
      if (!lines.back().empty()) lines.emplace_back();
      lines.back() = word.substr(0, cols);
      word.erase(0, cols);
      lines.emplace_back();
    }
    if (word.empty()) continue;
    std::string& line = lines.back();
    if (line.empty())
      line = word;
    else if (static_cast<int>(line.size() + 1 + word.size()) <= cols)
      line += ' ' + word;
    else
      lines.push_back(word);
  }
  for (int i = 0; i < static_cast<int>(lines.size()) && i < rows; ++i) {
    if (lines[i].empty()) continue;
    out += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i];
  }
}
