/*
 * Exercises the input decoder: bytes go in through FeedInput with the time they arrived,
 * DecodeInput hands back one event at a time until it has nothing settled, and EventWord turns
 * each event into a short word ("c97" a character, "s72" a scan code, "B" break, "m10,5,1" a mouse
 * report with column, row and buttons, "w-1" a wheel notch). Bytes that may still grow into a
 * longer sequence stay in the decoder's Pending buffer, and only a later call with a later time
 * settles them; InputWaitMs says how long that is. The cases cover plain bytes, key sequences,
 * UTF-8, three mouse report forms, the Esc delay, terminfo keys and the cursor position report.
 */
#include "console/terminal/terminal_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "event_words.h"

namespace {

// Takes every event the decoder can settle at time now; anything that may still be the start of a
// sequence is left in Pending, so an empty result does not mean the bytes were dropped.
std::vector<std::string> Drain(InputDecoder& d, int64_t now) {
  std::vector<std::string> words;
  HostEvent ev;
  while (DecodeInput(d, now, ev)) words.push_back(EventWord(ev));
  return words;
}

// All bytes at once, then whatever a late look (long after the last byte)
// settles.
std::vector<std::string> DecodeAll(const std::string& bytes) {
  // Decoder with no terminal-specific keys and a 25 ms Esc delay; the second drain at 10000 is far
  // past that delay, so a held Esc or a cut-off sequence is settled or thrown away, which is why
  // Pending must be empty afterwards.
  InputDecoder d = MakeInputDecoder({}, 25);
  FeedInput(d, bytes.data(), bytes.size(), 0);
  std::vector<std::string> words = Drain(d, 0);
  for (const std::string& w : Drain(d, 10000)) words.push_back(w);
  EXPECT_TRUE(d.Pending.empty());
  return words;
}

using Words = std::vector<std::string>;

// One named input with the words it must decode to; the name labels a failing case.
struct Case {
  const char* Name;
  std::string Bytes;
  Words Expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.Bytes), c.Expected) << c.Name;
}

}  // namespace

// Both backspace bytes (DEL and BS) give character 8, Ctrl-C becomes a break event in its place
// between the characters around it, and a NUL byte yields no event.
TEST(TerminalInputTest, PlainBytes) {
  RunCases({
      {"letters", "aZ ", {"c97", "c90", "c32"}},
      {"enter", "\r", {"c13"}},
      {"line feed", "\n", {"c10"}},
      {"tab", "\t", {"c9"}},
      {"backspace as DEL", "\x7f", {"c8"}},
      {"backspace as BS", "\x08", {"c8"}},
      {"ctrl-c is break", std::string("x\x03y"), {"c120", "B", "c121"}},
      {"ctrl-a", "\x01", {"c1"}},
      {"nul dropped", std::string("\0a", 2), {"c97"}},
  });
}

// Keys with no character arrive as PC scan codes, whichever of the CSI, SS3 or Linux console forms
// the terminal uses; keypad Enter is the character 13, not a scan code.
TEST(TerminalInputTest, KeysWithoutACharacterGiveScanCodes) {
  RunCases({
      {"up", "\x1b[A", {"s72"}},
      {"down ss3", "\x1bOB", {"s80"}},
      {"left", "\x1b[D", {"s75"}},
      {"right", "\x1bOC", {"s77"}},
      {"home", "\x1b[H", {"s71"}},
      {"home vt", "\x1b[1~", {"s71"}},
      {"end", "\x1bOF", {"s79"}},
      {"end vt", "\x1b[4~", {"s79"}},
      {"pgup", "\x1b[5~", {"s73"}},
      {"pgdn", "\x1b[6~", {"s81"}},
      {"insert", "\x1b[2~", {"s82"}},
      {"delete", "\x1b[3~", {"s83"}},
      {"f1", "\x1bOP", {"s59"}},
      {"f4", "\x1bOS", {"s62"}},
      {"f5", "\x1b[15~", {"s63"}},
      {"f10", "\x1b[21~", {"s68"}},
      {"f11", "\x1b[23~", {"s133"}},
      {"f12", "\x1b[24~", {"s134"}},
      {"linux f1", "\x1b[[A", {"s59"}},
      {"linux f5", "\x1b[[E", {"s63"}},
      {"shift-tab", "\x1b[Z", {"s15"}},
      {"keypad enter", "\x1bOM", {"c13"}},
      {"several", "a\x1b[Bb\x1bOA", {"c97", "s80", "c98", "s72"}},
  });
}

// A sequence the decoder does not know is consumed up to its final byte, so none of its bytes leak
// out as typed characters; Ctrl-C inside one still counts as break, and a sequence cut off at the
// end yields nothing once the late look has passed.
TEST(TerminalInputTest, UnknownSequencesAreSwallowedWhole) {
  RunCases({
      {"ctrl-up", "\x1b[1;5Ax", {"c120"}},
      {"paste start", "\x1b[200~y", {"c121"}},
      {"alt-x", "\x1bxz", {"c122"}},
      {"ss3 with parameter", "\x1bO2Pq", {"c113"}},
      {"unknown ss3", "\x1bOzq", {"c113"}},
      {"focus in", "\x1b[Iq", {"c113"}},
      {"cut short by ctrl-c", std::string("\x1b[12\x03"), {"B"}},
      {"partial at the end", "a\x1b[12;", {"c97"}},
      {"partial ss3 at the end", "a\x1bO", {"c97"}},
  });
}

// UTF-8 is decoded and mapped to its code page 437 code; a character with no such code, or whose
// code is below 32, gives no event, and malformed or truncated UTF-8 is skipped without swallowing
// the ASCII byte after it.
TEST(TerminalInputTest, CharactersBeyondAsciiBecomePcCodesOrNothing) {
  RunCases({
      {"e acute", "é", {"c130"}},
      {"u umlaut", "ü", {"c129"}},
      {"box line", "─", {"c196"}},
      {"no pc code", "日€", {}},
      {"control glyph is no key", "☺♪", {}},
      {"stray continuation byte",
       "\x80\xbf"
       "a",
       {"c97"}},
      {"broken sequence",
       "\xc3"
       "a",
       {"c97"}},
      {"cut off at the end", "a\xe2\x94", {"c97"}},
      {"four bytes",
       "\xf0\x9f\x98\x80"
       "b",
       {"c98"}},
  });
}

// Only a press or a release changes the buttons held; a motion report moves
// the pointer whatever button bits it carries (rxvt-unicode sends the last
// button used with it), and a wheel notch is one only when it is no motion.
TEST(TerminalInputTest, SgrMouseReportsKeepTheHeldButtons) {
  // In the words the buttons are bits, left 1, right 2, middle 4, while SGR numbers them 0 left, 1
  // middle, 2 right; bit 32 of the code marks motion and 64 a wheel, so 35 is motion with no
  // button and 96 is motion carrying a wheel code, which is no notch.
  RunCases({
      {"left press", "\x1b[<0;10;5M", {"m10,5,1"}},
      {"left click", "\x1b[<0;10;5M\x1b[<0;10;5m", {"m10,5,1", "m10,5,0"}},
      {"right press", "\x1b[<2;3;4M", {"m3,4,2"}},
      {"middle press", "\x1b[<1;3;4M", {"m3,4,4"}},
      {"two clicks of two buttons stay two clicks",
       "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<2;1;1M\x1b[<2;1;1m",
       {"m1,1,1", "m1,1,0", "m1,1,2", "m1,1,0"}},
      {"drag", "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<0;2;1m", {"m1,1,1", "m2,1,1", "m2,1,0"}},
      {"motion, nothing down", "\x1b[<35;7;8M", {"m7,8,0"}},
      {"motion releases nothing", "\x1b[<0;1;1M\x1b[<35;9;9M", {"m1,1,1", "m9,9,1"}},
      {"motion with the left button's code after its release holds nothing",
       "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<32;5;5M\x1b[<34;6;5M",
       {"m1,1,1", "m1,1,0", "m5,5,0", "m6,5,0"}},
      {"rxvt-unicode's motion before any button: no button, no motion bit",
       "\x1b[<31;41;17M\x1b[<31;42;17M",
       {"m41,17,0", "m42,17,0"}},
      {"motion with a wheel notch's code is no wheel",
       "\x1b[<64;1;1M\x1b[<96;5;5M\x1b[<97;6;5M",
       {"m1,1,0w-1", "m5,5,0", "m6,5,0"}},
      {"modifiers ignored", "\x1b[<16;7;8M\x1b[<4;7;8m", {"m7,8,1", "m7,8,0"}},
      {"beyond column 223", "\x1b[<0;300;120M", {"m300,120,1"}},
      {"wheel up", "\x1b[<64;7;8M", {"m7,8,0w-1"}},
      {"wheel down", "\x1b[<65;7;8M", {"m7,8,0w1"}},
      {"wheel with a button held", "\x1b[<0;1;1M\x1b[<65;1;1M", {"m1,1,1", "m1,1,1w1"}},
      {"sideways wheel dropped", "\x1b[<66;7;8Mx", {"c120"}},
      {"too few fields", "\x1b[<0;5Mx", {"c120"}},
      {"cut off", "\x1b[<0;5;", {}},
  });
}

// Buttons pressed together reach the program as one report each; those of
// one read make one reading, and so do releases.
TEST(TerminalInputTest, AChordInOneReadIsOneReading) {
  // Presses in one read merge into a single event with their bits ORed (left 1 with middle 4 gives
  // 5), at the place of the last report, and the releases merge likewise; a motion report in
  // between ends the merge.
  RunCases({
      {"left and middle pressed and released together",
       "\x1b[<0;5;5M\x1b[<1;5;5M\x1b[<0;5;5m\x1b[<1;5;5m",
       {"m5,5,5", "m5,5,0"}},
      {"left and right, the later report's place",
       "\x1b[<0;1;1M\x1b[<2;2;1M\x1b[<2;2;1m\x1b[<0;3;1m",
       {"m2,1,3", "m3,1,0"}},
      {"motion between two presses parts them",
       "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<2;2;1M",
       {"m1,1,1", "m2,1,1", "m2,1,3"}},
      {"X10: two presses, one release for all",
       std::string("\x1b[M !!\x1b[M!!!\x1b[M#!!"),
       {"m1,1,5", "m1,1,0"}},
  });
  // Reports of separate reads stay separate readings.
  InputDecoder d = MakeInputDecoder({}, 25);
  // Fed one report per read and drained after each, no merging happens: left down, then middle
  // added (5), left released (4), middle released (0).
  Words words;
  for (const char* report : {"\x1b[<0;5;5M", "\x1b[<1;5;5M", "\x1b[<0;5;5m", "\x1b[<1;5;5m"}) {
    FeedInput(d, report, std::strlen(report), 0);
    for (const std::string& w : Drain(d, 0)) words.push_back(w);
  }
  EXPECT_EQ(words, (Words{"m5,5,1", "m5,5,5", "m5,5,4", "m5,5,0"}));
}

TEST(TerminalInputTest, X10MouseReports) {
  // An X10 report is ESC [ M followed by one byte each for button, column and row, each offset by
  // 32; button code 3 is a release that does not say which button, so it clears all held buttons.
  auto report = [](int b, int col, int row) {
    return std::string("\x1b[M") + char(32 + b) + char(32 + col) + char(32 + row);
  };
  RunCases({
      {"press and release", report(0, 10, 5) + report(3, 11, 5), {"m10,5,1", "m11,5,0"}},
      {"right", report(2, 1, 1), {"m1,1,2"}},
      {"wheel", report(64, 1, 1) + report(65, 1, 1), {"m1,1,0w-1", "m1,1,0w1"}},
      {"motion with the last button's code",
       report(0, 1, 1) + report(3, 1, 1) + report(32, 2, 1),
       {"m1,1,1", "m1,1,0", "m2,1,0"}},
      {"cut off", "a\x1b[M!", {"c97"}},
  });
}

// rxvt-unicode's own form (mode 1015): ESC [ code+32 ; col ; row M.
TEST(TerminalInputTest, UrxvtMouseReports) {
  // Here the button code carries the same +32 offset, so 32 is a left press, 35 a release, 67
  // motion with nothing held and 96 a wheel up; a code below 32 is not taken as a mouse report and
  // is swallowed whole.
  RunCases({
      {"press and release", "\x1b[32;10;5M\x1b[35;10;5M", {"m10,5,1", "m10,5,0"}},
      {"motion, nothing down", "\x1b[67;7;8M", {"m7,8,0"}},
      {"motion with the left button's code holds nothing",
       "\x1b[32;1;1M\x1b[35;1;1M\x1b[64;4;4M",
       {"m1,1,1", "m1,1,0", "m4,4,0"}},
      {"wheel", "\x1b[96;3;3M\x1b[97;3;3M", {"m3,3,0w-1", "m3,3,0w1"}},
      {"motion with a wheel notch's code", "\x1b[129;3;3M", {"m3,3,0"}},
      {"beyond column 223", "\x1b[34;300;120M", {"m300,120,2"}},
      {"too few fields", "\x1b[1;5Mx", {"c120"}},
      {"a code below 32", "\x1b[2;3;4Mx", {"c120"}},
      {"a key's sequence is still the key", "\x1b[3~", {"s83"}},
  });
}

// Esc fed at 1000 with a 25 ms delay: at 1010 it is held with 15 ms left, at 1025 the delay has
// run out and it becomes character 27, after which nothing waits (-1).
TEST(TerminalInputTest, ALoneEscActsAfterTheDelay) {
  InputDecoder d = MakeInputDecoder({}, 25);
  FeedInput(d, "\x1b", 1, 1000);
  EXPECT_EQ(Drain(d, 1010), Words{});
  EXPECT_EQ(InputWaitMs(d, 1010), 15);
  EXPECT_EQ(Drain(d, 1025), Words{"c27"});
  EXPECT_EQ(InputWaitMs(d, 1025), -1);
}

// At 40 the last byte came 30 ms earlier, past the 25 ms Esc delay, yet ESC [ is still held; when
// "6~" arrives the three reads decode as one Page Down.
TEST(TerminalInputTest, ASequenceSplitAcrossReadsIsOneKey) {
  InputDecoder d = MakeInputDecoder({}, 25);
  FeedInput(d, "\x1b", 1, 0);
  EXPECT_EQ(Drain(d, 10), Words{});
  FeedInput(d, "[", 1, 10);
  EXPECT_EQ(Drain(d, 40), Words{});  // a begun sequence waits longer than a lone Esc
  FeedInput(d, "6~", 2, 50);
  EXPECT_EQ(Drain(d, 50), Words{"s81"});
}

// An unfinished ESC [ 1 is still waiting at 100 ms, and by 1000 it has been discarded without
// producing characters, leaving the decoder clean for the next byte.
TEST(TerminalInputTest, ABegunSequenceThatStopsIsDroppedNotTyped) {
  InputDecoder d = MakeInputDecoder({}, 25);
  FeedInput(d, "\x1b[1", 3, 0);
  EXPECT_EQ(Drain(d, 100), Words{});
  EXPECT_GT(InputWaitMs(d, 100), 0);
  EXPECT_EQ(Drain(d, 1000), Words{});
  EXPECT_TRUE(d.Pending.empty());
  FeedInput(d, "x", 1, 1000);
  EXPECT_EQ(Drain(d, 1000), Words{"c120"});
}

// The second Esc could begin a key sequence, so neither is released at once; the full 25 ms wait
// applies and at 30 both come out as Esc keys.
TEST(TerminalInputTest, EscTwiceIsTwoEscKeys) {
  InputDecoder d = MakeInputDecoder({}, 25);
  FeedInput(d, "\x1b\x1b", 2, 0);
  EXPECT_EQ(Drain(d, 0), Words{}) << "a key's sequence may follow";
  EXPECT_EQ(InputWaitMs(d, 0), 25);
  EXPECT_EQ(Drain(d, 30), (Words{"c27", "c27"}));
}

// A sequence that never ends (parameter bytes streaming in) is cut off
// instead of piling up; what follows decodes as usual.
TEST(TerminalInputTest, AnEndlessSequenceIsCutOffAndHoldsNoMemory) {
  // For each opening, 100 reads of 1000 digit bytes are fed; after every drain Pending must stay
  // under 200 bytes, so the decoder has to give up on the sequence rather than keep collecting.
  for (const std::string start : {"\x1b[<", "\x1b[", "\x1b[1;"}) {
    SCOPED_TRACE(testing::PrintToString(start));
    InputDecoder d = MakeInputDecoder({}, 25);
    FeedInput(d, start.data(), start.size(), 0);
    const std::string digits(1000, '5');
    for (int64_t t = 1; t <= 100; ++t) {
      FeedInput(d, digits.data(), digits.size(), t);
      Drain(d, t);
      ASSERT_LT(d.Pending.size(), 200u);
    }
  }
}

// Bytes split across reads (a read may end anywhere) decode as the same
// bytes read at once.
TEST(TerminalInputTest, ASplitAnywhereDecodesAsTheWhole) {
  // Each input is cut at every position from 1 to its length minus one; the second part arrives at
  // time 1, well inside the Esc delay, so a sequence cut after its Esc must still join its rest,
  // and the late drain at 10000 settles what is left.
  const std::string inputs[] = {
      "\x1b\x1b[A",          "a\x1b[Bb",           "\x1b[<0;12;5M\x1b[<0;12;5m",
      "\x1b[15~x",           "\x1bOP\x1bOA",       "\xc3\xa9\xe2\x94\x80z",
      "\x1b\x1bOA\x1b[1;5A", "\x1b[M !!\x1b[M#!!", "\x1bx\x1b\x1b\x1b[D",
  };
  for (const std::string& bytes : inputs) {
    const Words whole = DecodeAll(bytes);
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      InputDecoder d = MakeInputDecoder({}, 25);
      FeedInput(d, bytes.data(), cut, 0);
      Words words = Drain(d, 0);
      FeedInput(d, bytes.data() + cut, bytes.size() - cut, 1);
      for (const std::string& w : Drain(d, 1)) words.push_back(w);
      for (const std::string& w : Drain(d, 10000)) words.push_back(w);
      EXPECT_EQ(words, whole) << testing::PrintToString(bytes) << " cut at " << cut;
    }
  }
}

// With a 300 ms delay the lone Esc is still held at 250 and becomes character 27 exactly at 300.
TEST(TerminalInputTest, TheUsersEscDelayWins) {
  InputDecoder d = MakeInputDecoder({}, 300);
  FeedInput(d, "\x1b", 1, 0);
  EXPECT_EQ(Drain(d, 250), Words{});
  EXPECT_EQ(Drain(d, 300), Words{"c27"});
}

// The entry gives scan 68 with no character; the terminal's own table is checked before the common
// forms.
TEST(TerminalInputTest, TheTerminalsOwnKeysComeFirst) {
  // A key the common forms read otherwise ("ESC [ [" would end a CSI).
  InputDecoder d = MakeInputDecoder({{"\x1b[[Z", 0, 68}}, 25);
  FeedInput(d, "\x1b[[Z", 4, 0);
  EXPECT_EQ(Drain(d, 0), Words{"s68"});
}

// The terminal's own keys beside the common ones: the same bytes, and one
// key's bytes the start of another's.
TEST(TerminalInputTest, TheLongestSequenceWinsAndTheTerminalsOwnOnTies) {
  // The terminal's ESC O P takes F1's bytes, so it beats the common F1; ESC [ 2 is a prefix of the
  // common Insert, so it waits until nothing more arrives or another Esc begins, and only then is
  // the shorter key.
  const std::vector<KeySequence> own = {{"\x1bOP", 0, 60}, {"\x1b[2", 0, 90}};
  struct Case {
    std::string Bytes;
    int64_t At;  // when the decoder is asked
    Words Want;
  } cases[] = {
      {"\x1bOP", 0, {"s60"}},     // F1's bytes, sent by this terminal's F2
      {"\x1bOQ", 0, {"s60"}},     // the common F2 still reads
      {"\x1b[2~", 0, {"s82"}},    // Insert, not the shorter key and a tilde
      {"\x1b[2", 0, {}},          // may yet become Insert: it waits
      {"\x1b[2", 1000, {"s90"}},  // and, once nothing more came, is the shorter key
      {"\x1b[2\x1bOA", 0, {"s90", "s72"}},
  };
  for (const Case& c : cases) {
    InputDecoder d = MakeInputDecoder(own, 25);
    FeedInput(d, c.Bytes.data(), c.Bytes.size(), 0);
    EXPECT_EQ(Drain(d, c.At), c.Want) << testing::PrintToString(c.Bytes);
  }
}

TEST(TerminalInputTest, TerminfoKeysAreTakenByCapabilityName) {
  static const std::map<std::string, const char*> caps = {
      {"kcuu1", "\x1bOA"}, {"kf1", "\x1b[11~"}, {"kf12", "\x1b[24~"},
      {"kbs", "\x7f"},     {"kich1", "\x1b[M"}, {"kent", "\x1bOM"},
  };
  // Returns nullptr for a capability the table lacks, which TerminfoKeySequences must treat as no
  // key.
  auto lookup = [](const char* cap) -> const char* {
    auto it = caps.find(cap);
    return it == caps.end() ? nullptr : it->second;
  };
  std::vector<KeySequence> keys = TerminfoKeySequences(lookup);
  std::map<std::string, int> got;
  // A character is kept as itself and a scan code as 1000 plus the code, so both kinds fit one
  // map; the expected map has kbs left out as a single byte and kich1 left out because ESC [ M
  // begins an X10 mouse report.
  for (const KeySequence& k : keys) got[k.Bytes] = k.Char ? k.Char : 1000 + k.Scan;
  // Single bytes stay with the byte decoder; a mouse report prefix is no key.
  EXPECT_EQ(got, (std::map<std::string, int>{
                     {"\x1bOA", 1072}, {"\x1b[11~", 1059}, {"\x1b[24~", 1134}, {"\x1bOM", 13}}));
}

// A cursor position report needs ESC [ row ; column R with both numbers present; a truncated mouse
// report or a report with one field does not count.
TEST(TerminalInputTest, CursorReportMarksTheEndOfInput) {
  EXPECT_TRUE(ContainsCursorReport("\x1b[12;40R"));
  EXPECT_TRUE(ContainsCursorReport("\x1b[<35;1;1M\x1b[<35;2;1M\x1b[3;1R"));
  EXPECT_FALSE(ContainsCursorReport("\x1b[<35;1;1M\x1b[<35;2"));
  EXPECT_FALSE(ContainsCursorReport("\x1b[12R"));
  EXPECT_FALSE(ContainsCursorReport("\x1b[12;R"));
}
