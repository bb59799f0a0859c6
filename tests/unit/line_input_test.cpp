/*
 * Drives GetString, the framed one-line input box, through the QelTest fixture and its
 * ScriptedHost. Keys are queued on the host before the call or supplied from a WhenIdle callback,
 * which runs while GetString waits for input. That lets a test inspect the open box, and the
 * callback must end it with Enter or Esc. The tests check layout and colours, the edit each key
 * makes, beeps, mouse-button answers, and that the page is unchanged after the return.
 * ReadInputKey's filter and the ending on a too-wide field come last.
 */
#include "windows/line_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "qel_fixture.h"
#include "windows/windows.h"

namespace {

// Attributes the box is expected to use for the prompt, the title, the frame and the field.
constexpr uint8_t TextAttr = 0x07, TitleAttr = 0x0F, BorderAttr = 0x0F, FieldAttr = 0x78;
// The host sounds of one beep. A case with n beeps expects this list n times in a row.
const std::vector<std::string> BeepSounds = {"tone 800", "pause 50", "tone 400", "pause 20", "off"};

// Gives cells characters and attributes that vary from cell to cell, so any cell the box leaves
// changed shows up in the Snapshot comparison.
void FillScreenWithPattern() {
  for (int i = 0; i < ScreenBytes; i += 2) {
    ScreenCells[i] = static_cast<uint8_t>(i / 2 % 251);
    ScreenCells[i + 1] = static_cast<uint8_t>(i / 2 % 113 + 16);
  }
}

std::vector<uint8_t> Snapshot() { return {ScreenCells, ScreenCells + ScreenBytes}; }

// Keyboard input: characters as themselves, keys without a character as
// their negated scan code.
void Queue(ScriptedHost& host, const std::vector<int>& keys) {
  for (int k : keys) {
    // Negative values go to Scan, so a scan code can equal a letter's code, as in the 'x' case
    // below.
    if (k < 0)
      host.Scan(static_cast<uint8_t>(-k));
    else
      host.Key(static_cast<uint8_t>(k));
  }
}

std::vector<int> Keys(const std::string& s) {
  std::vector<int> keys;
  // Bytes are taken as unsigned char, so 0x80 and above stay positive and are queued as
  // characters, not scan codes.
  for (unsigned char ch : s) keys.push_back(ch);
  return keys;
}

}  // namespace

using LineInputTest = QelTest;

TEST_F(LineInputTest, LayoutPutsPromptAndFieldOnOneLineOrOneAboveTheOther) {
  struct Case {
    std::string Prompt;
    int MaxLen;
    int Left, Right, Bottom;   // inner area
    int PromptCol, PromptRow;  // screen cells
    int FieldCol, FieldRow;
  };
  // S is prompt length plus MaxLen. 10 + 63 = 73 keeps the field beside the prompt, while 11 + 63
  // = 74 moves it to row 13 and the inner bottom to 14. In the first case the prompt starts at 25
  // and the field at 43 = 25 + 18.
  const Case cases[] = {
      {"List Program Name ", 12, 24, 56, 12, 25, 11, 43, 11},
      {"Program 1 ", 45, 12, 69, 12, 13, 11, 23, 11},
      {"0123456789", 63, 3, 78, 12, 4, 11, 14, 11},   // S = 73: still one line
      {"0123456789a", 63, 2, 79, 14, 35, 11, 9, 13},  // S = 74: two lines
      {"Path", 74, 2, 79, 14, 38, 11, 3, 13},
      {"", 1, 39, 42, 12, 40, 11, 40, 11},
  };
  for (const Case& c : cases) {
    Start({});
    FillScreenWithPattern();
    auto before = Snapshot();
    SCOPED_TRACE(testing::Message() << '"' << c.Prompt << "\" " << c.MaxLen);
    // "a.b" needs at least three cells, so the one-cell field is given "z".
    const std::string initial = c.MaxLen >= 3 ? "a.b" : "z";
    bool checked = false;
    host.WhenIdle([&] {
      checked = true;
      const int width = c.Right - c.Left + 1;
      // The frame's top-left cell is one column left of the inner area on row 9, and its
      // bottom-right cell is one past Right and Bottom.
      EXPECT_EQ(CharAt(c.Left - 1, 9), 218);
      EXPECT_EQ(CharAt(c.Right + 1, c.Bottom + 1), 217);
      EXPECT_EQ(AttrAt(c.Left - 1, 9), BorderAttr);
      EXPECT_EQ(TextAt(c.PromptCol, c.PromptRow, static_cast<int>(c.Prompt.size())), c.Prompt);
      EXPECT_TRUE(AttrRun(c.PromptCol, c.PromptRow, static_cast<int>(c.Prompt.size()), TextAttr));
      std::string field = initial + std::string(c.MaxLen - initial.size(), ' ');
      EXPECT_EQ(TextAt(c.FieldCol, c.FieldRow, c.MaxLen), field);
      EXPECT_TRUE(AttrRun(c.FieldCol, c.FieldRow, c.MaxLen, FieldAttr));
      // The cells on either side of the field are not part of it.
      EXPECT_EQ(AttrAt(c.FieldCol - 1, c.FieldRow),
                c.FieldCol - 1 < c.Left ? BorderAttr : TextAttr);
      EXPECT_EQ(AttrAt(c.FieldCol + c.MaxLen, c.FieldRow), TextAttr);
      // Every inner row other than the prompt and field rows must be blank across the full width.
      for (int row = 10; row <= c.Bottom; ++row) {
        if (row != c.PromptRow && row != c.FieldRow) {
          EXPECT_EQ(TextAt(c.Left, row, width), std::string(width, ' ')) << row;
        }
      }
      // The underline cursor stands behind the shown value.
      EXPECT_EQ(VideoBiosCursorShape(), 0x0607);
      EXPECT_EQ(host.LastFrame.CursorCol, c.FieldCol + static_cast<int>(initial.size()));
      EXPECT_EQ(host.LastFrame.CursorRow, c.FieldRow);
      host.Key(13);
    });
    // Enter keeps the initial value. After the return the shape is 0x2000 and every cell matches
    // the snapshot taken before the box opened.
    EXPECT_EQ(GetString("", c.Prompt, initial, static_cast<int16_t>(c.MaxLen)), initial);
    EXPECT_TRUE(checked);
    EXPECT_EQ(VideoBiosCursorShape(), 0x2000);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(LineInputTest, TitleStandsInTheFrameInTitleColours) {
  host.WhenIdle([&] {
    // Left 24, Right 56: w = 32, the title " Editor " centred from column 37.
    EXPECT_EQ(TextAt(36, 9, 8), " Editor ");
    EXPECT_TRUE(AttrRun(36, 9, 8, TitleAttr));
    EXPECT_EQ(CharAt(35, 9), 196);
    host.Key(27);
  });
  GetString("Editor", "List Program Name ", "", 12);
}

TEST_F(LineInputTest, KeysEditTheFieldAndDecideTheResult) {
  struct Case {
    const char* Name;
    std::vector<int> Keys;
    std::string Result;
    int Beeps;
  };
  // The field holds 12 and starts as "edlin.com". The first key decides: a character replaces the
  // value, a backspace edits it, Enter keeps it. In "0123456789ABC\bz", C beeps, the backspace
  // removes B and z is appended.
  const Case cases[] = {
      {"first character replaces", Keys("v\r"), "v", 0},
      {"first backspace edits", Keys("\b\r"), "edlin.co", 0},
      {"Enter keeps", Keys("\r"), "edlin.com", 0},
      {"Esc cancels", Keys("\x1b"), "", 0},
      {"Esc after typing cancels", Keys("abc\x1b"), "", 0},
      {"backspace then type", Keys("ab\b\bc\r"), "c", 0},
      {"backspace on empty is silent", Keys("x\b\b\b\r"), "", 0},
      {"first backspaces, then a character appends", Keys("\b\bx\r"), "edlin.cx", 0},
      {"full field beeps and keeps", Keys("0123456789ABCD\r"), "0123456789AB", 2},
      {"full field still takes backspace", Keys("0123456789ABC\bz\r"), "0123456789Az", 1},
      {"tilde and control codes are dropped", Keys("~\x01\t\n\x1f\x7f\x80\xffq\r"), "q", 0},
      {"highest accepted code", Keys("}\r"), "}", 0},
      {"keys without a character are dropped", {-72, -59, -80, '\r'}, "edlin.com", 0},
      {"a scan code equal to a letter is no letter", {-'x', 'y', '\r'}, "y", 0},
  };
  for (const Case& c : cases) {
    Start({});
    Queue(host, c.Keys);
    EXPECT_EQ(GetString("", "List Program Name ", "edlin.com", 12), c.Result) << c.Name;
    std::vector<std::string> sounds;
    for (int i = 0; i < c.Beeps; ++i)
      sounds.insert(sounds.end(), BeepSounds.begin(), BeepSounds.end());
    // Only overflowing characters beep, so each other dropped key must add no sound.
    EXPECT_EQ(host.Sounds, sounds) << c.Name;
    EXPECT_EQ(host.Starved, 0) << c.Name;
  }
}

// The idle callbacks see "v" and eleven blanks with the cursor at 44 = 43 + 1, then an empty field
// with the cursor back at 43.
TEST_F(LineInputTest, ReplacedValueLeavesBlanksInFieldColours) {
  host.Key('v');
  host.WhenIdle([&] {
    EXPECT_EQ(TextAt(43, 11, 12), "v           ");
    EXPECT_TRUE(AttrRun(43, 11, 12, FieldAttr));
    EXPECT_EQ(host.LastFrame.CursorCol, 44);
    host.Key('\b');
    host.WhenIdle([&] {
      EXPECT_EQ(TextAt(43, 11, 12), std::string(12, ' '));
      EXPECT_TRUE(AttrRun(43, 11, 12, FieldAttr));
      EXPECT_EQ(host.LastFrame.CursorCol, 43);
      host.Key(13);
    });
  });
  EXPECT_EQ(GetString("", "List Program Name ", "edlin.com", 12), "");
}

// The window left behind is the inner area, so window cell (1,1) is screen cell (24,10), the inner
// top-left for this prompt and length.
TEST_F(LineInputTest, LeavesTheInnerAreaAsWindowInReverseColours) {
  host.Text("ok\r");
  GetString("", "List Program Name ", "", 12);
  EXPECT_EQ(CurrentAttribute(), FieldAttr);
  MoveCursor(1, 1);
  WriteChar('#');
  EXPECT_EQ(CharAt(24, 10), '#');
}

TEST_F(LineInputTest, MouseButtonsAnswerOnRelease) {
  struct Case {
    std::vector<int> Masks;  // readings, the last one with no button down
    std::string Result;      // after the clicks, "x\r" is typed
  };
  // The button released last decides: left acts as Enter and keeps "edlin.com", right acts as Esc
  // and gives "". Middle or both at once do nothing, so the typed "x\r" then replaces the value.
  const Case cases[] = {
      {{1, 0}, "edlin.com"},     // left: Enter
      {{2, 0}, ""},              // right: Esc
      {{4, 0}, "x"},             // middle: nothing
      {{3, 0}, "x"},             // both: nothing
      {{1, 3, 2, 0}, ""},        // right released last
      {{3, 1, 0}, "edlin.com"},  // left released last
  };
  for (const Case& c : cases) {
    Start({.Mouse = true});
    auto before = Snapshot();
    host.MouseAt(30, 11, c.Masks[0]);
    bool stillOpen = false;
    host.WhenIdle([&] {
      // The prompt still showing proves the first reading, a press, did not close the box.
      stillOpen = TextAt(25, 11, 18) == "List Program Name ";
      for (size_t i = 1; i < c.Masks.size(); ++i) host.MouseAt(30, 11, c.Masks[i]);
      host.Text("x\r");
    });
    EXPECT_EQ(GetString("", "List Program Name ", "edlin.com", 12), c.Result)
        << c.Masks.size() << c.Masks[0];
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(host.Starved, 0);
  }
}

TEST_F(LineInputTest, ReadInputKeyLetsThroughOnlyEditingKeys) {
  // Scan code 75, the bell and '~' are dropped without a sound, and the editing keys come through
  // in order.
  host.Scan(75);
  host.Text("\x07~A\x1b\b\r");
  EXPECT_EQ(ReadInputKey(), 'A');
  EXPECT_EQ(ReadInputKey(), 27);
  EXPECT_EQ(ReadInputKey(), 8);
  EXPECT_EQ(ReadInputKey(), 13);
  EXPECT_TRUE(host.Sounds.empty());
}

TEST_F(LineInputTest, FieldWiderThan74EndsTheProgramWithItsMessage) {
  // Static so the capture-free ExitProc lambda can reach it, and the handler can put the chain
  // back before ending.
  static ExitHandler before = nullptr;
  before = ExitProc;
  SetWindow(10, 5, 50, 8);
  MoveCursor(3, 2);
  SetForeground(14);
  SetBackground(1);
  EXPECT_EXIT(
      {
        // Reports the page as the program leaves it, then goes on with the chain.
        ExitProc = [] {
          // The expected output shows the message starting at screen cell (1,1) in attribute 1E,
          // the colours set above, with the program then ending with code 0 and printing the
          // message.
          std::fprintf(stderr, "[%s|%02X]\n", TextAt(1, 1, 29).c_str(), AttrAt(1, 1));
          ExitProc = before;
        };
        GetString("", "x", "", 75);
      },
      testing::ExitedWithCode(0),
      "\\[String too long for GetString\\|1E\\]\nString too long for GetString");
}
