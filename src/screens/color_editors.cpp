// The four colour editors as tables for the one editor loop.
#include "screens/color_editors.h"

#include "screens/color_editor_engine.h"
#include "settings/config_record.h"
#include "shared/key_codes.h"

namespace {

constexpr ResetRule Exactly = ResetRule::Exactly;
constexpr ResetRule AtOrAbove = ResetRule::AtOrAbove;
constexpr LineColors Text = LineColors::Text;
constexpr LineColors Hilite = LineColors::Hilite;

constexpr const char* Remember =
    "REMEMBER TO PRESS \"C\" IN THE CONFIGURATION MENU TO SAVE THE COLORS";
constexpr const char* PressEscape = "Press Escape when you are done.";
constexpr const char* PlusMinusHelp =
    "+ changes the Foreground color    - changes Background color";
constexpr const char* TitleHelp = "Up changes Title Foreground       Down changes TitleBackground";
constexpr const char* BorderHelp = "Home changes Border Foreground    End changes BorderBackground";

// Index -1 makes the engine use value instead of reading a byte of the group.
constexpr ColorSource Fixed(uint8_t value) { return {-1, value}; }

// CharKey matches a typed character; ScanKey matches the scan code that follows a 0 from GetKey.
constexpr EditorKey CharKey(char ch, uint8_t byte, uint8_t limit, ResetRule reset) {
  return {false, static_cast<uint8_t>(ch), byte, limit, reset};
}
constexpr EditorKey ScanKey(uint8_t scan, uint8_t byte, uint8_t limit, ResetRule reset) {
  return {true, scan, byte, limit, reset};
}

// --- One shell window kind: the eight bytes of a WindowColors group. ---

constexpr EditorLine WindowLines[] = {
    {2, 3, Text, {"This is the current color scheme of the ", " Window"}},
    {4, 3, LineColors::Reverse, {"This line shows reverse video"}},
    {6, 3, Hilite, {"This line shows Highlighted video."}},
    {8, 3, Text, {PlusMinusHelp}},
    {10, 3, Text, {"PgUp changes Hilite Foreground    PgDn changes HiLite Background"}},
    {12, 3, Text, {TitleHelp}},
    {14, 3, Text, {BorderHelp}},
    {16, 3, Text, {PressEscape}},
    {19, 2, Hilite, {Remember}},
};

// Foregrounds run 0..15 before wrapping to 0; the background steps wrap after 7 for '-' but after
// 8 for Down, End and PgDn, so Down at 8 gives 0. AtOrAbove also sends a byte already past its
// limit to 0 on the first press.
constexpr EditorKey WindowKeys[] = {
    CharKey('+', 0, 15, AtOrAbove),      CharKey('-', 1, 7, AtOrAbove),
    ScanKey(ScanUp, 2, 15, AtOrAbove),   ScanKey(ScanDown, 3, 8, AtOrAbove),
    ScanKey(ScanHome, 4, 15, AtOrAbove), ScanKey(ScanEnd, 5, 8, AtOrAbove),
    ScanKey(ScanPgUp, 6, 15, AtOrAbove), ScanKey(ScanPgDn, 7, 8, AtOrAbove),
};

// The eight window colours are the group's own bytes 0..7 in order, so the editor window is drawn
// in the very colours being edited; the kind's name goes between "Set " and " Window Colors" in
// the title and into the first line.
constexpr ColorEditorTable WindowEditor = {
    .Title = {"Set ", " Window Colors"},
    .Left = 7,
    .Top = 3,
    .Right = 74,
    .Bottom = 23,
    .Window = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}},
    .HotKeyByte = -1,
    .Lines = WindowLines,
    .Keys = WindowKeys,
    .BeepOnOtherCharacters = true,
};

// --- All menus: MenuColors, nine bytes. ---

enum MenuByte : uint8_t {
  // Offsets into the menu group, from 0 in the record's order.
  MTextFg,
  MTextBg,
  MTitleFg,
  MTitleBg,
  MBorderFg,
  MBorderBg,
  MHotKeyFg,
  MCursorFg,
  MCursorBg
};
// The record must be exactly these nine bytes, or the offsets would not match its layout.
static_assert(sizeof(MenuColorBytes) == 9);

// Row 2 shows its "T" the way a menu item shows its hot key; row 4 is a
// sample of the moving bar, its text left in the hot-key colour after the "T".
constexpr EditorLine MenuLines[] = {
    {2, 3, LineColors::HotKeyFgOnly, {"T"}},
    {2, 4, Text, {"his is the current color scheme for Menus."}},
    {4, 4, Hilite, {" "}},
    {4, 5, LineColors::HotKeyFgOnly, {"T"}},
    {4, 6, LineColors::Unchanged, {"his is what the menu cursor looks like. "}},
    {6, 3, Text, {PlusMinusHelp}},
    {8, 3, Text, {"PgUp changes Cursor Foreground    PgDn Changes Cursor Background"}},
    {10, 3, Text, {TitleHelp}},
    {12, 3, Text, {BorderHelp}},
    {14, 3, Text, {"Press 0 to change the Hot Key and moving bar foreground color."}},
    {16, 3, LineColors::HiliteFgOnly, {PressEscape}},
    {19, 2, LineColors::HiliteFgOnly, {Remember}},
};

// The three character keys reset only at exactly their limit, so a byte above it counts on through
// 255 before coming back to 0; the scan keys reset at or above theirs.
constexpr EditorKey MenuKeys[] = {
    CharKey('+', MTextFg, 15, Exactly),         CharKey('-', MTextBg, 7, Exactly),
    CharKey('0', MHotKeyFg, 15, Exactly),       ScanKey(ScanUp, MTitleFg, 15, AtOrAbove),
    ScanKey(ScanDown, MTitleBg, 8, AtOrAbove),  ScanKey(ScanHome, MBorderFg, 15, AtOrAbove),
    ScanKey(ScanEnd, MBorderBg, 8, AtOrAbove),  ScanKey(ScanPgUp, MCursorFg, 15, AtOrAbove),
    ScanKey(ScanPgDn, MCursorBg, 8, AtOrAbove),
};

// The cursor bytes fill the seventh and eighth window colours, the highlight pair, so Hilite lines
// show the menu bar's colours; HotKeyByte points HotKeyFgOnly lines at MHotKeyFg. The title has no
// name slot, so the name passed in goes unused.
constexpr ColorEditorTable MenuEditor = {
    .Title = {"Set Menu Colors"},
    .Left = 7,
    .Top = 3,
    .Right = 74,
    .Bottom = 23,
    .Window = {{MTextFg},
               {MTextBg},
               {MTitleFg},
               {MTitleBg},
               {MBorderFg},
               {MBorderBg},
               {MCursorFg},
               {MCursorBg}},
    .HotKeyByte = MHotKeyFg,
    .Lines = MenuLines,
    .Keys = MenuKeys,
    .BeepOnOtherCharacters = false,
};

// --- The statistics window: TextFg, TextBg, HiliteFg, HiliteBg. ---

static_assert(sizeof(StatisticsColorBytes) == 4);

// Rows 10 and 12 of the frame stay empty, and the last line sits on row 14 of a window whose inner
// area ends at row 17.
constexpr EditorLine StatisticsLines[] = {
    {2, 3, Text, {"This is the current color scheme for the Statistics Window."}},
    {4, 3, Hilite, {"These are the Hilite Colors."}},
    {6, 3, Text, {PlusMinusHelp}},
    {8, 3, Text, {"PgUp changes Hilite Foreground    PgDn changes Hilite Background"}},
    {12, 3, Hilite, {PressEscape}},
    {14, 2, Hilite, {Remember}},
};

// Bytes 0..3 are TextFg, TextBg, HiliteFg and HiliteBg; only + and - reset at exactly their limit.
constexpr EditorKey StatisticsKeys[] = {
    CharKey('+', 0, 15, Exactly),
    CharKey('-', 1, 7, Exactly),
    ScanKey(ScanPgUp, 2, 15, AtOrAbove),
    ScanKey(ScanPgDn, 3, 8, AtOrAbove),
};

// The shell's statistics window has no frame or title colours of its own:
// both are drawn black on black.
constexpr ColorEditorTable StatisticsEditor = {
    .Title = {"Set Statistics Window Colors"},
    .Left = 7,
    .Top = 3,
    .Right = 74,
    .Bottom = 17,
    .Window = {{0}, {1}, Fixed(0), Fixed(0), Fixed(0), Fixed(0), {2}, {3}},
    .HotKeyByte = -1,
    .Lines = StatisticsLines,
    .Keys = StatisticsKeys,
    .BeepOnOtherCharacters = true,
};

// --- The help window: TextFg, TextBg. ---

static_assert(sizeof(HelpColorBytes) == 2);

constexpr EditorLine HelpLines[] = {
    {2, 3, Text, {"This is the current color scheme for the Help Window."}},
    {4, 3, Text, {PlusMinusHelp}},
    {7, 3, Text, {PressEscape}},
    {10, 2, Text, {Remember}},
};

constexpr EditorKey HelpKeys[] = {
    CharKey('+', 0, 15, AtOrAbove),
    CharKey('-', 1, 7, AtOrAbove),
};

// The group holds only the two text bytes, so the frame and title colours are fixed at 0 and the
// highlight pair at 15 on 0; unlisted characters are ignored without a beep.
constexpr ColorEditorTable HelpEditor = {
    .Title = {""},
    .Left = 7,
    .Top = 5,
    .Right = 74,
    .Bottom = 15,
    .Window = {{0}, {1}, Fixed(0), Fixed(0), Fixed(0), Fixed(0), Fixed(15), Fixed(0)},
    .HotKeyByte = -1,
    .Lines = HelpLines,
    .Keys = HelpKeys,
    .BeepOnOtherCharacters = false,
};

// The groups are plain byte records; the editors step them byte by byte.
template <typename Group>
uint8_t* BytesOf(Group& group) {
  // Hands the engine the group's storage as the byte array its table offsets index; the
  // static_asserts above hold the menu, statistics and help records to the sizes those offsets
  // expect.
  return reinterpret_cast<uint8_t*>(&group);
}

}  // namespace

// Edits the caller's group in place; the name goes into the title and the first line.
void EditWindowColors(const std::string& name, WindowColors& colors) {
  RunColorEditor(WindowEditor, BytesOf(colors), name);
}

// The menu, statistics and help editors work straight on the global Config and pass an empty name,
// which their texts never use.
void EditMenuColors() { RunColorEditor(MenuEditor, BytesOf(Config.MenuColors), ""); }

void EditStatisticsColors() {
  RunColorEditor(StatisticsEditor, BytesOf(Config.StatisticsColors), "");
}

void EditHelpColors() { RunColorEditor(HelpEditor, BytesOf(Config.HelpColors), ""); }
