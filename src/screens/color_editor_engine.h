// The one loop behind every live colour editor. An editor is a table: its
// window, the lines it writes, the keys that step its colour bytes and what
// other keys do. The loop draws the window from the bytes being edited, reads
// one key, applies it and draws again, until Esc.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// When a stepped byte goes back to 0 instead of counting up.
enum class ResetRule : uint8_t {
  Exactly,    // only at the limit itself; bytes above it count on through 255 to 0
  AtOrAbove,  // at the limit or anywhere above it
};

// A text, or a text with the edited window kind's name set into it.
struct NamedText {
  const char* Before;
  const char* After = nullptr;  // when set: Before + name + After
};

// One of the eight window colours: a byte of the edited group or a fixed value.
struct ColorSource {
  int8_t Byte;  // index into the group; -1 takes Fixed
  uint8_t Fixed = 0;
};

// How a line's colours are selected before it is written.
enum class LineColors : uint8_t {
  Text,          // the window's text colours
  Reverse,       // the window's reverse-video colours
  Hilite,        // the window's highlight colours
  HiliteFgOnly,  // foreground to the highlight foreground, background kept
  HotKeyFgOnly,  // foreground to the group's hot-key byte, background kept
  Unchanged,     // as the write before left them
};

struct EditorLine {
  uint8_t Row, Col;  // inside the window
  LineColors Colors;
  NamedText Text;
};

struct EditorKey {
  bool Extended;  // a key without a character, told by its scan code
  uint8_t Code;   // character or scan code
  uint8_t Byte;   // index into the group
  uint8_t Limit;
  ResetRule Reset;
};

struct ColorEditorTable {
  NamedText Title;
  uint8_t Left, Top, Right, Bottom;  // inner area of the window
  ColorSource Window[8];             // in WindowColors order
  int8_t HotKeyByte;                 // byte for HotKeyFgOnly lines; -1 when none
  std::span<const EditorLine> Lines;
  std::span<const EditorKey> Keys;
  // Unlisted keys with a character beep in some editors and are ignored in
  // others; unlisted keys without one always beep.
  bool BeepOnOtherCharacters;
};

// Runs the editor over group (its bytes are changed in place) until Esc; the
// screen is left as it was found.
void RunColorEditor(const ColorEditorTable& table, uint8_t* group, const std::string& name);
