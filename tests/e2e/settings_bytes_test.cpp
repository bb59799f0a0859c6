// A settings file whose strings hold control bytes and length bytes beyond
// their capacity, in a real terminal: the screens show the bytes as PC
// glyphs, no byte of the file reaches the terminal as a control, and a save
// writes every byte back as it was read.
#include <string>

#include "qel_e2e.h"

namespace {

using SettingsBytesE2eTest = QelE2eTest;

// Code page 437 bytes that are controls to a terminal: C0 (0x1B starts an
// escape sequence, 0x00 and 0x7F too), and C1 (0x9B is CSI, 0x9D OSC, 0x90
// DCS, 0x85 NEL) on a terminal that takes 8-bit controls.
const std::string EditName = {'\x1b', ']', '0',  ';',    'X',    '\x9b',
                              '2',    'J', '\0', '\x7f', '\x85', '\x90'};

// Every C0 code but the four the console acts on when it writes (7 bell,
// 8 back, 10 line feed, 13 return), then C1 codes: 47 bytes, a whole path.
std::string SlotPath() {
  std::string path;
  for (int c = 1; c < 32; ++c)
    if (c != 7 && c != 8 && c != 10 && c != 13) path += static_cast<char>(c);
  for (int c = 0x80; path.size() < 47; ++c) path += static_cast<char>(c);
  return path;
}

// The four the console acts on, in a name, for the output check alone.
const std::string ListName = {'A', '\x07', 'B', '\x0a', 'C', '\x0d',
                              'D', '\x08', 'E', '\x1b', 'F', '\0'};

Bytes HostileSettings() {
  Bytes r = DefaultSettings();
  PutString(r, 0, ListName);
  r[0] = 200;  // length bytes above the capacity of 12 ...
  PutString(r, 13, EditName);
  r[13] = 255;
  PutString(r, 110, SlotPath());
  r[110] = 250;  // ... and of 47
  PutString(r, 110 + 48,
            "\x1b[2J\x9b"
            "31m");
  const uint8_t reserved[] = {0x1B, 0x07, 0x0A, 0x9B, 0x00, 0xFF};
  for (size_t i = 0; i < 6; ++i) r[631 + i] = reserved[i];
  PutString(r, 637,
            "\x1b[?1049l\x1b]2;title\x07\x9b"
            "0m");
  for (size_t i = 638 + 24; i < 701; ++i) r[i] = static_cast<uint8_t>(i);  // behind the text
  return r;
}

// What the program sent to the terminal that a terminal would take as a
// control of its own: any C0 byte but BEL (the tone), CR and LF (the
// renderer's short cursor moves) outside an escape sequence, a string
// sequence (OSC, DCS, APC, PM, SOS), a C1 character, or a byte that is not
// UTF-8. Empty when there is none. A page's own CR or LF sent as such would
// leave its glyph missing from the screen, which the checks of the text
// catch.
std::string StrayControls(const std::string& out) {
  std::string found;
  auto note = [&found](size_t at, const std::string& what) {
    if (found.size() < 400) found += what + " at byte " + std::to_string(at) + "; ";
  };
  for (size_t i = 0; i < out.size();) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      if (i + 1 >= out.size()) {
        note(i, "lone ESC");
        break;
      }
      auto c = static_cast<unsigned char>(out[i + 1]);
      size_t j = i + 2;
      if (c == '[') {
        while (j < out.size() && out[j] >= 0x20 && out[j] <= 0x3F) ++j;
        if (j >= out.size() || out[j] < 0x40 || out[j] > 0x7E) note(i, "broken CSI");
        i = j + 1;
      } else if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
        note(i, "string sequence ESC " + std::string(1, static_cast<char>(c)));
        i = j;
      } else if (c >= 0x20 && c <= 0x2F) {
        i = j + 1;  // ESC ( B and the like
      } else if (c >= 0x30 && c <= 0x7E) {
        i = j;  // ESC = , ESC > , ESC 7 ...
      } else {
        note(i, "ESC before byte " + std::to_string(c));
        i = j;
      }
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      if (b != 0x07 && b != '\r' && b != '\n') note(i, "control byte " + std::to_string(b));
      ++i;
      continue;
    }
    if (b < 0x80) {
      ++i;
      continue;
    }
    size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > out.size()) {
      note(i, "not UTF-8");
      ++i;
      continue;
    }
    uint32_t cp = b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(out[i + k]) & 0x3F);
    if (cp >= 0x80 && cp <= 0x9F) note(i, "C1 control " + std::to_string(cp));
    i += length;
  }
  return found;
}

TEST_F(SettingsBytesE2eTest, ControlBytesShowAsGlyphsNeverReachTheTerminalAndAreWrittenBack) {
  const Bytes before = HostileSettings();
  WriteBytes(SettingsPath(), before);
  Launch();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();

  // The editor's name in its line input: the twelve bytes the capacity
  // allows, each as its glyph, right after the prompt.
  pty::Send(term, "e");
  ASSERT_TRUE(TextShows(25, 11, "Edit Program Name ")) << Screen();
  EXPECT_EQ(pty::TextAt(term, 43, 11, 12), pty::Cp437ToUtf8(EditName)) << Screen();
  EXPECT_EQ(pty::TextAt(term, 55, 11, 2), "  ") << "more than the capacity shown";
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(2)) << Screen();

  // The list name holds the codes the console acts on; it is shown all the
  // same, for the output check below.
  pty::Send(term, "l");
  ASSERT_TRUE(TextShows(25, 11, "List Program Name ")) << Screen();
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(1)) << Screen();

  // Slot 1 in the program list: 47 glyphs, then the blank after the path.
  pty::Send(term, "p");
  ASSERT_TRUE(TextShows(6, 7, "1 ")) << Screen();
  EXPECT_EQ(pty::TextAt(term, 8, 7, 47), pty::Cp437ToUtf8(SlotPath())) << Screen();
  EXPECT_EQ(pty::TextAt(term, 55, 7, 1), " ");
  EXPECT_EQ(pty::TextAt(term, 8, 8, 8), pty::Cp437ToUtf8("\x1b[2J\x9b"
                                                         "31m"));
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(MenuBarOn(8)) << Screen();

  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "y");
  ASSERT_TRUE(TextShows(NoticeCol, NoticeRow, NoticeLine1)) << Screen();
  pty::Send(term, " ");
  ExpectEnd(0);

  // Up to the moment the program leaves the alternate screen (xterm's
  // rmcup), after which the terminal library puts its own line end.
  size_t drawn = term.Output.find("\x1b[?1049l");
  ASSERT_NE(drawn, std::string::npos);
  EXPECT_EQ(StrayControls(term.Output.substr(0, drawn)), "");
  EXPECT_EQ(ReadBytes(SettingsPath()), before) << "the save changed bytes nobody edited";
}

}  // namespace
