#include "console/terminal/terminal_render.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "console/terminal/terminal_charset.h"
#include "shared/cp437.h"

const char* const TooSmallNotice = "qelcfg needs an 80 x 25 window - please enlarge this one";

namespace {

void AppendMove(std::string& out, RenderState& s, int row, int col) {
  if (s.Row == row && s.Col == col) return;
  out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
  s.Row = row;
  s.Col = col;
}

// Changes only what differs; switching a mode off needs a full reset.
void AppendPen(std::string& out, RenderState& s, const Pen& to) {
  if (s.PenKnown && s.Current == to) return;
  const Pen& was = s.Current;
  bool reset = !s.PenKnown || (was.Bold && !to.Bold) || (was.Underline && !to.Underline) ||
               (was.Blink && !to.Blink) || (was.Reverse && !to.Reverse) ||
               (was.Fg >= 0 && to.Fg < 0) || (was.Bg >= 0 && to.Bg < 0);
  const Pen from = reset ? Pen{} : was;
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    params += std::to_string(n);
  };
  if (reset) add(0);
  if (to.Bold && !from.Bold) add(1);
  if (to.Underline && !from.Underline) add(4);
  if (to.Blink && !from.Blink) add(5);
  if (to.Reverse && !from.Reverse) add(7);
  if (to.Fg >= 0 && to.Fg != from.Fg) add(to.Fg < 8 ? 30 + to.Fg : 90 + to.Fg - 8);
  if (to.Bg >= 0 && to.Bg != from.Bg) add(40 + to.Bg);
  out += "\x1b[" + params + 'm';
  s.Current = to;
  s.PenKnown = true;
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

// The one place a cell's character becomes bytes. The line-drawing set is
// switched only where a glyph needs it.
void AppendGlyph(std::string& out, RenderState& s, const RenderProfile& profile, uint8_t ch) {
  if (profile.Charset == nullptr || profile.Charset->Utf8) {
    AppendCp437Glyph(out, ch);
    return;
  }
  const CharsetGlyph& glyph = profile.Charset->Glyphs[ch];
  if (glyph.LineDrawing != s.LinesOn) {
    out += glyph.LineDrawing ? profile.Charset->LinesOn : profile.Charset->LinesOff;
    s.LinesOn = glyph.LineDrawing;
  }
  out += glyph.Bytes;
}

// A short run of unchanged cells in the current pen costs fewer bytes sent
// again than a cursor move over it.
void FillGap(std::string& out, RenderState& s, const RenderProfile& profile,
             const ConsoleFrame& frame, int row, int col) {
  constexpr int MaxGap = 4;
  if (!s.PenKnown || s.Row != row || s.Col >= col || col - s.Col > MaxGap) return;
  for (int c = s.Col; c < col; ++c) {
    int at = ((row - 1) * ScreenCols + c - 1) * 2;
    Pen pen = PenFor(frame.Cells[at + 1], profile);
    if (!(pen.Invisible ? Pen{} == s.Current : pen == s.Current)) return;
  }
  for (; s.Col < col; ++s.Col) {
    int at = ((row - 1) * ScreenCols + s.Col - 1) * 2;
    if (PenFor(frame.Cells[at + 1], profile).Invisible)
      out += ' ';
    else
      AppendGlyph(out, s, profile, frame.Cells[at]);
  }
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
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int col = 1; col <= ScreenCols; ++col) {
      int at = ((row - 1) * ScreenCols + col - 1) * 2;
      uint8_t ch = frame.Cells[at], attr = frame.Cells[at + 1];
      if (s.PageKnown && s.Sent[at] == ch && s.Sent[at + 1] == attr) continue;
      FillGap(out, s, profile, frame, row, col);
      AppendMove(out, s, row, col);
      Pen pen = PenFor(attr, profile);
      if (pen.Invisible) {
        AppendPen(out, s, Pen{});
        out += ' ';
      } else {
        AppendPen(out, s, pen);
        AppendGlyph(out, s, profile, ch);
      }
      // Past column 80 the position is never taken for granted: the next
      // cell is placed explicitly, whatever the terminal does at its margin.
      ++s.Col;
      s.Sent[at] = ch;
      s.Sent[at + 1] = attr;
    }
  }
  s.PageKnown = true;
  // No frame ends in the line-drawing set: text written after it (the
  // notice, the shell's) stays text.
  if (s.LinesOn) out += profile.Charset->LinesOff;
  s.LinesOn = false;
  AppendCursor(out, s, profile, frame);
}

void RenderClear(RenderState& s, std::string& out) {
  out += "\x1b[0m\x1b[2J";
  s.PageKnown = false;
  s.PenKnown = true;
  s.Current = Pen{};
  s.Row = s.Col = 0;
}

void RenderTooSmall(RenderState& s, int cols, int rows, std::string& out) {
  RenderClear(s, out);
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
    AppendMove(out, s, i + 1, 1);
    out += lines[i];
    s.Row = s.Col = 0;
  }
}
