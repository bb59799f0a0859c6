#include "screen_svg.h"

#include <utility>
#include <vector>

namespace {

constexpr int CellWidth = 9;
constexpr int CellHeight = 18;
constexpr int FontSize = 15;
constexpr int Baseline = 14;  // from the top of a cell

// The PC's text colours, 0-15, as the VGA shows them.
const char* const DosPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr int DefaultForeground = 7;
constexpr int DefaultBackground = 0;

// The terminal shows DOS colour d as ANSI index AnsiFromDos(d); the swap of
// the red and blue bits is its own inverse.
int DosColor(int ansi, int fallback) {
  if (ansi < 0 || ansi > 15) return fallback;
  return pty::AnsiFromDos(ansi);
}

struct CellLook {
  int Fg = DefaultForeground;
  int Bg = DefaultBackground;
  bool operator==(const CellLook& o) const { return Fg == o.Fg && Bg == o.Bg; }
};

CellLook LookAt(const pty::Terminal& term, int col, int row) {
  CellLook look{DosColor(pty::FgAt(term, col, row), DefaultForeground),
                DosColor(pty::BgAt(term, col, row), DefaultBackground)};
  // A monochrome screen brightens with bold.
  if (pty::BoldAt(term, col, row) && look.Fg < 8) look.Fg += 8;
  if (pty::ReverseAt(term, col, row)) std::swap(look.Fg, look.Bg);
  return look;
}

void AppendEscaped(std::string& out, const std::string& utf8) {
  for (char c : utf8) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
}

std::string Number(int n) { return std::to_string(n); }

}  // namespace

std::string ScreenSvg(const pty::Terminal& term, const std::string& title) {
  const int width = term.Cols * CellWidth, height = term.Rows * CellHeight;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) +
                    "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
                    Number(height) + "\" role=\"img\">\n<title>";
  AppendEscaped(out, title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"" +
         std::string(DosPalette[DefaultBackground]) + "\"/>\n";

  // Backgrounds: one rectangle per run of cells of one colour on a row.
  for (int row = 1; row <= term.Rows; ++row) {
    for (int col = 1; col <= term.Cols;) {
      int bg = LookAt(term, col, row).Bg, end = col;
      while (end <= term.Cols && LookAt(term, end, row).Bg == bg) ++end;
      if (bg != DefaultBackground)
        out += "<rect x=\"" + Number((col - 1) * CellWidth) + "\" y=\"" +
               Number((row - 1) * CellHeight) + "\" width=\"" + Number((end - col) * CellWidth) +
               "\" height=\"" + Number(CellHeight) + "\" fill=\"" + DosPalette[bg] + "\"/>\n";
      col = end;
    }
  }

  // Text: one element per run of one foreground, stretched to its cells so
  // that any monospace font keeps the columns. A blank whose foreground
  // cannot show belongs to any run.
  out +=
      "<g font-family=\"'DejaVu Sans Mono', 'Cascadia Mono', Consolas, Menlo, monospace\" "
      "font-size=\"" +
      Number(FontSize) + "\" xml:space=\"preserve\">\n";
  for (int row = 1; row <= term.Rows; ++row) {
    for (int col = 1; col <= term.Cols;) {
      if (!pty::ForegroundShows(term, col, row)) {
        ++col;
        continue;
      }
      int fg = LookAt(term, col, row).Fg, end = col;
      while (end <= term.Cols &&
             (LookAt(term, end, row).Fg == fg || !pty::ForegroundShows(term, end, row)))
        ++end;
      int first = 0, last = -1;
      std::vector<std::string> cells;
      for (int c = col; c < end; ++c) {
        cells.push_back(pty::TextAt(term, c, row, 1));
        if (cells.back() != " ") {
          if (last < 0) first = c - col;
          last = c - col;
        }
      }
      if (last >= 0) {
        out += "<text x=\"" + Number((col - 1 + first) * CellWidth) + "\" y=\"" +
               Number((row - 1) * CellHeight + Baseline) + "\" fill=\"" + DosPalette[fg] +
               "\" textLength=\"" + Number((last - first + 1) * CellWidth) +
               "\" lengthAdjust=\"spacingAndGlyphs\">";
        for (int i = first; i <= last; ++i) AppendEscaped(out, cells[i]);
        out += "</text>\n";
      }
      col = end;
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}
