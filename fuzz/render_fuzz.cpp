// The renderer under any sequence of frames: every frame, played into a
// terminal emulator (libvterm) after the ones before it, shows exactly the
// page: each cell's glyph, colours and attributes, and the cursor.
#include <vterm.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/terminal/terminal_render.h"
#include "shared/cp437.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

int ColorOf(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  Check(VTERM_COLOR_IS_INDEXED(&color));
  return color.indexed.idx;
}

void CheckCell(VTermScreen* screen, const RenderProfile& profile, const ConsoleFrame& frame,
               int row, int col) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row, col}, &cell);
  const int at = (row * ScreenCols + col) * 2;
  const Pen pen = PenFor(frame.Cells[at + 1], profile);
  uint32_t shown = cell.chars[0] == 0 ? ' ' : cell.chars[0];
  uint32_t wanted = pen.Invisible ? ' ' : Cp437Unicode[frame.Cells[at]];
  if (wanted == 0) wanted = ' ';
  Check(shown == wanted);
  const Pen expected = pen.Invisible ? Pen{} : pen;
  // A blank shows no foreground, bold or blink unless underlined or reversed; the
  // cursor's cell keeps its own, since a cursor may swap the colours.
  const bool cursorCell =
      !(frame.CursorShape & 0x2000) && row + 1 == frame.CursorRow && col + 1 == frame.CursorCol;
  const bool unseen = wanted == ' ' && !expected.Underline && !expected.Reverse && !cursorCell;
  if (!unseen) {
    Check(ColorOf(cell.fg, true) == expected.Fg);
    Check(static_cast<bool>(cell.attrs.bold) == expected.Bold);
    Check(static_cast<bool>(cell.attrs.blink) == expected.Blink);
  }
  Check(ColorOf(cell.bg, false) == expected.Bg);
  Check((cell.attrs.underline != 0) == expected.Underline);
  Check(static_cast<bool>(cell.attrs.reverse) == expected.Reverse);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  RenderProfile profile;
  profile.Mono = data[0] & 1;
  profile.BrightViaBold = data[0] & 2;
  profile.Bce = data[0] & 4;
  profile.Rep = data[0] & 8;
  profile.Ech = data[0] & 16;
  profile.LastCellScrolls = data[0] & 32;
  ++data;
  --size;

  VTerm* vt = vterm_new(ScreenRows, ScreenCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  RenderState state;
  ConsoleFrame frame{};
  for (int i = 0; i < ScreenBytes; i += 2) {
    frame.Cells[i] = ' ';
    frame.Cells[i + 1] = 0x07;
  }
  frame.CursorCol = frame.CursorRow = 1;
  frame.CursorShape = 0x0607;
  std::string out;
  ForgetScreen(state);

  // Each piece: where it goes (two bytes), the cursor (two bytes), then cell
  // bytes laid over the page from there.
  while (size > 0) {
    size_t piece = size < 4 ? size : 4 + (data[0] % 61);
    if (piece > size) piece = size;
    if (piece >= 4) {
      const int start = ((data[0] << 8) | data[1]) % ScreenBytes;
      frame.CursorCol = 1 + data[2] % ScreenCols;
      frame.CursorRow = 1 + data[3] % ScreenRows;
      frame.CursorShape = (data[3] & 0x80) ? 0x2000 : (data[2] & 0x80) ? 0x0007 : 0x0607;
      for (size_t i = 4; i < piece; ++i) frame.Cells[(start + i - 4) % ScreenBytes] = data[i];
    }
    data += piece;
    size -= piece;

    RenderFrame(state, profile, frame, out);
    vterm_input_write(vt, out.data(), out.size());
    out.clear();
    for (int row = 0; row < ScreenRows; ++row)
      for (int col = 0; col < ScreenCols; ++col) CheckCell(screen, profile, frame, row, col);
    if (!(frame.CursorShape & 0x2000)) {
      VTermPos pos{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
      Check(pos.row == frame.CursorRow - 1 && pos.col == frame.CursorCol - 1);
    }
  }
  vterm_free(vt);
  return 0;
}
