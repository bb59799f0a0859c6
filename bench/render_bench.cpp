// The renderer on pages like the program's own: a framed menu with a bar on
// a blank page, drawn first, then the bar moving, then unchanged. Arg 0 is
// colour, 1 monochrome; "bytes" is the output per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal/terminal_render.h"

namespace {

// A frame stores two bytes per cell, glyph then attribute, row by row, and col and row are
// 1-based. For col 1, row 2 this gives ((2-1)*ScreenCols + 0)*2 = 2*ScreenCols. There is no bounds
// check, so callers stay on the page.
void Put(ConsoleFrame& f, int col, int row, uint8_t ch, uint8_t attr) {
  const int at = ((row - 1) * ScreenCols + col - 1) * 2;
  f.Cells[at] = ch;
  f.Cells[at + 1] = attr;
}

// Writes one cell per character in a single attribute and does not stop at the right edge.
void PutText(ConsoleFrame& f, int col, int row, const std::string& text, uint8_t attr) {
  for (char c : text) Put(f, col++, row, static_cast<uint8_t>(c), attr);
}

// A menu of 13 items in a frame from column 18 to 58, rows 3 to 19, its bar
// on item bar.
ConsoleFrame MenuPage(int bar) {
  // Every cell starts as a space in attribute 0x07, so the renderer sees a uniform blank page
  // around the menu.
  ConsoleFrame f{};
  for (int i = 0; i < ScreenBytes; i += 2) {
    f.Cells[i] = ' ';
    f.Cells[i + 1] = 0x07;
  }
  const int left = 18, right = 58, top = 3, bottom = 19;
  // The edge loops stop one short of each end, leaving the four corner cells for the corner glyphs
  // placed after them.
  for (int c = left + 1; c < right; ++c) {
    Put(f, c, top, 0xC4, 0x0C);
    Put(f, c, bottom, 0xC4, 0x0C);
  }
  for (int r = top + 1; r < bottom; ++r) {
    Put(f, left, r, 0xB3, 0x0C);
    Put(f, right, r, 0xB3, 0x0C);
  }
  Put(f, left, top, 0xDA, 0x0C);
  Put(f, right, top, 0xBF, 0x0C);
  Put(f, left, bottom, 0xC0, 0x0C);
  Put(f, right, bottom, 0xD9, 0x0C);
  PutText(f, 31, top, " Configure QEL ", 0x0F);
  // Items sit on rows 5 to 17. The bar row is drawn entirely in 0x5E, and each other row gets one
  // cell in 0x0E at left+2. Moving the bar from 1 to 2 therefore changes exactly two rows.
  for (int item = 1; item <= 13; ++item) {
    const std::string text = " Item number " + std::to_string(item) + "        Swap - NO ";
    const uint8_t attr = item == bar ? 0x5E : 0x07;
    PutText(f, left + 1, 4 + item, text, attr);
    if (item != bar) Put(f, left + 2, 4 + item, 'I', 0x0E);
  }
  f.CursorCol = f.CursorRow = 1;
  f.CursorShape = 0x2000;
  return f;
}

// range(0) picks colour (0) or monochrome (1). Bce, Ech and Rep are all enabled, so the renderer
// may use each of those shortcuts.
RenderProfile Profile(const benchmark::State& state) {
  RenderProfile p;
  p.Mono = state.range(0) != 0;
  p.Bce = p.Ech = p.Rep = true;
  return p;
}

void BM_RenderFirstFrame(benchmark::State& state) {
  const RenderProfile profile = Profile(state);
  const ConsoleFrame page = MenuPage(1);
  std::string out;
  for (auto _ : state) {
    // A fresh RenderState on each pass means every pass draws the whole page from nothing. out
    // keeps the last pass's output, so the counter is one full frame's size.
    RenderState render;
    out.clear();
    RenderFrame(render, profile, page, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderFirstFrame)->Arg(0)->Arg(1);

void BM_RenderBarMove(benchmark::State& state) {
  const RenderProfile profile = Profile(state);
  const ConsoleFrame pages[2] = {MenuPage(1), MenuPage(2)};
  RenderState render;
  std::string out;
  // The first page is drawn before timing begins, so the loop measures only changes. next
  // alternates 1, 0, 1, ..., moving the bar 1→2 and back, and bytes is averaged over iterations.
  RenderFrame(render, profile, pages[0], out);
  size_t bytes = 0;
  int next = 1;
  for (auto _ : state) {
    out.clear();
    RenderFrame(render, profile, pages[next], out);
    bytes += out.size();
    next ^= 1;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderBarMove)->Arg(0)->Arg(1);

void BM_RenderUnchanged(benchmark::State& state) {
  const RenderProfile profile = Profile(state);
  const ConsoleFrame page = MenuPage(1);
  RenderState render;
  std::string out;
  // The page is drawn once before timing, so every timed pass renders a frame identical to what
  // the terminal already shows.
  RenderFrame(render, profile, page, out);
  for (auto _ : state) {
    out.clear();
    RenderFrame(render, profile, page, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderUnchanged)->Arg(0)->Arg(1);

}  // namespace
