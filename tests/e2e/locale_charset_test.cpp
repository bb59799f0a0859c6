// The program under an ISO-8859-1 locale in a terminal that reads single
// bytes: letters as the set's bytes, frames through the terminal's
// line-drawing set, typed bytes of the set as PC codes in the file.
#include <locale.h>

#include <clocale>

#include "qel_e2e.h"

namespace {

constexpr char Latin1Locale[] = "en_US.ISO-8859-1";

class LocaleCharsetE2eTest : public QelE2eTest {
 protected:
  void SetUp() override {
    locale_t found = newlocale(LC_CTYPE_MASK, Latin1Locale, static_cast<locale_t>(nullptr));
    if (found == static_cast<locale_t>(nullptr))
      GTEST_SKIP() << "the locale " << Latin1Locale
                   << " is missing: make test generates it (tools/ensure-locales.sh)";
    freelocale(found);
  }

  void LaunchLatin1() {
    pty::LaunchOptions options;
    options.Program = QELCFG_BINARY;
    options.Env = pty::CleanEnvironment(settingsDir.Path, homeDir.Path);
    for (std::string& var : options.Env)
      if (var.rfind("LANG=", 0) == 0 || var.rfind("LC_ALL=", 0) == 0)
        var = var.substr(0, var.find('=') + 1) + Latin1Locale;
    options.WorkDir = homeDir.Path;
    options.Utf8 = false;
    std::string error;
    ASSERT_TRUE(pty::Launch(term, options, error)) << error;
  }
};

// The bytes between the escape sequences that a terminal could take for a
// control: C0 but CR, LF and the bell, DEL, C1. Empty when there is none.
std::string ControlBytesInText(const std::string& out) {
  std::string found;
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = static_cast<unsigned char>(out[i]);
    if (b == 0x1B) {
      if (i + 1 < out.size() && out[i + 1] == '[') {
        i += 2;
        while (i < out.size() && (out[i] < 0x40 || out[i] > 0x7E)) ++i;
      } else if (i + 1 < out.size() && out[i + 1] >= 0x20 && out[i + 1] <= 0x2F) {
        i += 2;  // ESC ( 0 and the like
      } else {
        ++i;
      }
      continue;
    }
    if ((b < 0x20 && b != '\r' && b != '\n' && b != '\a') || b == 0x7F || (b >= 0x80 && b <= 0x9F))
      found += std::to_string(b) + "@" + std::to_string(i) + " ";
  }
  return found;
}

TEST_F(LocaleCharsetE2eTest, FramesComeThroughTheLineDrawingSetAndStayWhole) {
  LaunchLatin1();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  const int left = 18, right = 58, top = 3, bottom = 19;
  EXPECT_EQ(pty::Cp437At(term, left, top), CornerTL) << Screen();
  EXPECT_EQ(pty::Cp437At(term, right, top), CornerTR);
  EXPECT_EQ(pty::Cp437At(term, left, bottom), CornerBL);
  EXPECT_EQ(pty::Cp437At(term, right, bottom), CornerBR);
  EXPECT_EQ(pty::Cp437At(term, left + 1, top), LineH);
  EXPECT_EQ(pty::Cp437At(term, left, top + 1), LineV);
  EXPECT_EQ(pty::TextAt(term, 31, top, 15), " Configure QEL ");

  // The lit button's double frame shows in single lines, cell for cell.
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::MouseMove(term, 25, 12);
  ASSERT_TRUE(ScreenShows([&] { return pty::TextAt(term, YesCol, 12, 7) == "\u2502 Yes \u2502"; }))
      << Screen();
  EXPECT_EQ(pty::TextAt(term, YesCol, 11, 7), "\u250c\u2500\u2500\u2500\u2500\u2500\u2510");
  EXPECT_EQ(pty::TextAt(term, YesCol, 13, 7), "\u2514\u2500\u2500\u2500\u2500\u2500\u2518");
  EXPECT_EQ(pty::TextAt(term, NoCol, 12, 6), "\u2502 No \u2502");
  pty::Send(term, "n");
  ExpectEnd(0);

  size_t drawn = term.Output.find("\x1b[?1049l");
  ASSERT_NE(drawn, std::string::npos);
  const std::string shown = term.Output.substr(0, drawn);
  EXPECT_EQ(ControlBytesInText(shown), "");
  EXPECT_EQ(shown.find("\xE2\x94"), std::string::npos) << "UTF-8 frames";
  EXPECT_NE(shown.find("\x1b(0"), std::string::npos) << "no line-drawing set";
}

// A name from the file is shown in the set's own bytes; a glyph the set
// lacks (the PC's 01h face) gets a one-cell stand-in, so the field keeps
// its width.
TEST_F(LocaleCharsetE2eTest, ANamesLettersShowInTheSetsBytes) {
  Bytes settings = DefaultSettings();
  PutString(settings, 0, "caf\x82\x01.com");
  WriteBytes(SettingsPath(), settings);
  LaunchLatin1();
  ASSERT_TRUE(MenuBarOn(1)) << Screen();
  pty::Send(term, "l");
  ASSERT_TRUE(TextShows(25, 11, "List Program Name ")) << Screen();
  // The emulator shows E9h as 'i' (see pty::LaunchOptions); the bytes say é.
  EXPECT_EQ(pty::TextAt(term, 43, 11, 10), "cafi?.com ") << Screen();
  EXPECT_NE(term.Output.find("caf\xE9?.com"), std::string::npos);
  pty::Press(term, pty::Key::Esc);
  ASSERT_TRUE(ReachExitQuestion()) << Screen();
  pty::Send(term, "n");
  ExpectEnd(0);
  EXPECT_EQ(ReadBytes(SettingsPath()), settings);
}

}  // namespace
