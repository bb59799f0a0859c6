/*
 * Tests ProgramListMenu, the list of ten program slots whose paths and three on/off flags live in
 * Config. It checks how each slot's item text is built, where the list and its bar stand, and how
 * choosing a slot edits the path and asks three questions. Slots are numbered 1 to 10 here and map
 * to index slot - 1 in Config's arrays. A path is stored as a length byte followed by
 * ProgramPathCapacity character bytes. Each test queues keys and idle checks on the host, runs the
 * menu until Esc closes it, then inspects the screen and Config.
 */
#include "screens/program_list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "menu_probe.h"
#include "qel_fixture.h"
#include "settings/config_record.h"

namespace {

constexpr uint8_t PlainAttr = 0x07, HotKeyAttr = 0x0E, BarAttr = 0x5E;

// The list's inner rectangle starts at column 5, row 6: slot k stands on row
// 6 + k, its leading blank in column 5 and its text from column 6.
int SlotRow(int slot) { return 6 + slot; }
// Reports which slot carries the bar attribute, as BarItem reads the list from its first slot row.
int Bar() { return BarItem(5, SlotRow(1), 10, BarAttr); }

// Config viewed as raw bytes, for byte-by-byte comparison.
uint8_t* ConfigBytes() { return reinterpret_cast<uint8_t*>(&Config); }
// Slot 1 is index 0, and slot 10 (label '0') is index 9.
uint8_t* Path(int slot) { return Config.ProgramPaths[slot - 1]; }

struct SlotFlags {
  uint8_t ChangeDir, CommandLine, Swap;
};
// Writes a slot's path through SetFieldText and sets its three flag bytes.
void SetSlot(int slot, const std::string& path, SlotFlags f) {
  SetFieldText(Path(slot), ProgramPathCapacity, path);
  Config.ChangeDirFlags[slot - 1] = f.ChangeDir;
  Config.CommandLineFlags[slot - 1] = f.CommandLine;
  Config.SwapFlags[slot - 1] = f.Swap;
}
SlotFlags FlagsOf(int slot) {
  return {Config.ChangeDirFlags[slot - 1], Config.CommandLineFlags[slot - 1],
          Config.SwapFlags[slot - 1]};
}

// 46 characters; Path47 adds one more to fill the 47-character capacity.
const std::string Path46 = "C:\\A_VERY\\LONG\\DIRECTORY\\NAME\\THAT_FILLS\\X.EXE";
const std::string Path47 = Path46 + "E";

const char* const Title = "Enter Full Path if you want QEL to Change Directories";
const char* const ChangeDirNote = "The full path must be included to change directories.";
const char* const Questions[] = {"Do you want QEL to change directories before executing ? (y-n)",
                                 "Do you want to drop to a command line before execution ? (y-n)",
                                 "Do you want to swap QEL to disk during execution ? (y-n)"};

}  // namespace

class ProgramListTest : public QelTest {};

TEST_F(ProgramListTest, DefaultsListTenSlotsLabelledOneToZero) {
  host.WhenIdle([&] {
    // Longest item "1 NONE " (7): frame columns 4..15, rows 5..18. The title
    // is longer than the frame allows, so the top edge is unbroken.
    EXPECT_EQ(CharAt(4, 5), 218);
    // The title does not fit, so the whole top edge between the corners is plain edge code.
    EXPECT_EQ(TextAt(5, 5, 10), std::string(10, '\xC4'));
    EXPECT_EQ(CharAt(15, 5), 191);
    EXPECT_EQ(CharAt(4, 18), 192);
    EXPECT_EQ(CharAt(15, 18), 217);
    const char labels[] = "1234567890";
    for (int slot = 1; slot <= 10; ++slot) {
      SCOPED_TRACE(slot);
      // Each row shows a leading blank, the label, a blank, "NONE" and blanks; slot 10 reads " 0
      // NONE   ".
      EXPECT_EQ(TextAt(5, SlotRow(slot), 10), std::string(" ") + labels[slot - 1] + " NONE   ");
      // Slot 1 holds the bar, so only slots 2 to 10 show their hot-key and plain colours.
      if (slot > 1) {
        EXPECT_EQ(AttrAt(6, SlotRow(slot)), HotKeyAttr);
        EXPECT_TRUE(AttrRun(7, SlotRow(slot), 8, PlainAttr));
      }
    }
    EXPECT_EQ(Bar(), 1);
    host.Key(27);
  });
  ProgramListMenu();
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(ProgramListTest, ItemTextIsLabelPathAndMarksInTheOrderClCdS) {
  struct Case {
    std::string Path;
    SlotFlags Flags;
    std::string Text;
  };
  // The item is the label, a blank, the path and a blank. Then come " +CL" (with its own extra
  // blank), "+CD" and "+S", each only when its flag byte is non-zero. An empty path gives "1  ",
  // and Path47 with all flags gives 2 + 47 + 10 = 59 characters.
  const Case cases[] = {
      {"NONE", {0, 0, 0}, "1 NONE "},
      {"NONE", {1, 1, 1}, "1 NONE  +CL+CD+S"},
      {"NONE", {1, 0, 0}, "1 NONE +CD"},
      {"NONE", {0, 1, 0}, "1 NONE  +CL"},
      {"NONE", {0, 0, 1}, "1 NONE +S"},
      {"NONE", {1, 0, 1}, "1 NONE +CD+S"},
      {"C:\\BIN\\X.EXE", {0, 1, 1}, "1 C:\\BIN\\X.EXE  +CL+S"},
      {"NONE", {2, 255, 0}, "1 NONE  +CL+CD"},  // any byte but 0 is on
      {"", {0, 0, 0}, "1  "},
      {Path47, {1, 1, 1}, "1 " + Path47 + "  +CL+CD+S"},  // 59 characters, the longest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SetSlot(1, c.Path, c.Flags);
    host.WhenIdle([&] {
      // The bar on slot 1 is as wide as the item plus two blanks.
      const int len = static_cast<int>(c.Text.size());
      EXPECT_EQ(TextAt(6, SlotRow(1), len), c.Text);
      // The bar runs from the leading blank in column 5 through one blank after the text; the next
      // cell is plain again.
      EXPECT_TRUE(AttrRun(5, SlotRow(1), len + 2, BarAttr));
      EXPECT_EQ(AttrAt(5 + len + 2, SlotRow(1)), PlainAttr);
      host.Key(27);
    });
    ProgramListMenu();
  }
  EXPECT_EQ(host.Starved, 0);
}

TEST_F(ProgramListTest, EachSlotShowsItsOwnBytes) {
  SetSlot(10, "D:\\TEN.COM", {1, 1, 1});
  // Slot 9's length byte is set beyond the capacity.
  Path(9)[0] = 200;  // an overlong length byte shows the capacity's 47 characters
  std::memcpy(Path(9) + 1, Path47.data(), 47);
  host.WhenIdle([&] {
    EXPECT_EQ(TextAt(6, SlotRow(10), 23), "0 D:\\TEN.COM  +CL+CD+S ");
    // The label, a blank, 47 characters and two blanks, 51 in all.
    EXPECT_EQ(TextAt(6, SlotRow(9), 51), "9 " + Path47 + "  ");
    EXPECT_EQ(TextAt(6, SlotRow(8), 8), "8 NONE  ");
    host.Key(27);
  });
  ProgramListMenu();
  EXPECT_EQ(host.Starved, 0);
}

// One visit to a slot: the path input, then the questions when the answer
// is not empty, then the list again with the bar on the slot.
struct EditCase {
  const char* Name;
  int Slot;
  std::string PathBefore;
  SlotFlags FlagsBefore;
  std::string Input;    // keys in the path input
  std::string Answers;  // one key per question; empty when none may be asked
  std::string PathAfter;
  SlotFlags FlagsAfter;
  // Counted as 400 Hz tones in the host's sound log.
  int Beeps = 0;  // keys typed into a full field
};

TEST_F(ProgramListTest, EditingASlotAsksForThePathAndThreeOptions) {
  // Esc in the input, or Enter on an emptied field, keeps the old path and asks nothing. Esc at a
  // question counts as "no". A typed path stops at 45 characters, beeping once per extra key: 46
  // typed gives one beep. A stored 46- or 47-character path survives an unchanged Enter.
  const EditCase cases[] = {
      {"Esc in the input", 3, "C:\\X.EXE", {1, 1, 1}, "\x1b", "", "C:\\X.EXE", {1, 1, 1}},
      {"emptied path and Enter", 3, "NONE", {1, 0, 1}, "\b\b\b\b\r", "", "NONE", {1, 0, 1}},
      {"Esc after typing", 2, "NONE", {0, 0, 0}, "abc\x1b", "", "NONE", {0, 0, 0}},
      {"Enter unchanged, all no", 4, "C:\\X.EXE", {1, 1, 1}, "\r", "nnn", "C:\\X.EXE", {0, 0, 0}},
      {"new path, all yes",
       1,
       "NONE",
       {0, 0, 0},
       "C:\\UTIL\\PKZIP.EXE\r",
       "yYy",
       "C:\\UTIL\\PKZIP.EXE",
       {1, 1, 1}},
      {"Esc at the first question", 5, "NONE", {1, 0, 0}, "\r", "\x1byy", "NONE", {0, 1, 1}},
      {"slot 10 by its 0", 10, "NONE", {0, 0, 0}, "c:\\Q\r", "nyn", "c:\\Q", {0, 1, 0}},
      {"46-character path kept whole", 6, Path46, {0, 0, 0}, "\r", "ynn", Path46, {1, 0, 0}},
      {"47-character path kept whole", 7, Path47, {0, 0, 0}, "\r", "nny", Path47, {0, 0, 1}},
      {"a new path stops at 45",
       8,
       "NONE",
       {0, 0, 0},
       Path46 + "\r",
       "nnn",
       Path46.substr(0, 45),
       {0, 0, 0},
       1},
  };
  const char labels[] = "1234567890";
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Start({});
    SetSlot(c.Slot, c.PathBefore, c.FlagsBefore);
    const ConfigRecord before = Config;
    const char label = labels[c.Slot - 1];

    // The slot's label key opens that slot's edit.
    host.Key(static_cast<uint8_t>(label));
    host.WhenIdle([&] {
      EXPECT_TRUE(ScreenShows(Title));
      // The one-line input: prompt from column 13 of row 11, the 45-wide
      // field from column 23.
      EXPECT_EQ(TextAt(13, 11, 10 + static_cast<int>(c.PathBefore.size())),
                std::string("Program ") + label + " " + c.PathBefore);
      host.Text(c.Input);
    });
    // One idle callback per question, queued in order; q is captured by value because the loop
    // variable changes.
    for (size_t q = 0; q < c.Answers.size(); ++q)
      host.WhenIdle([&, q] {
        EXPECT_TRUE(ScreenShows(Questions[q])) << Questions[q];
        // The change-directory note appears only with the first question.
        EXPECT_EQ(ScreenShows(ChangeDirNote), q == 0);
        host.Key(static_cast<uint8_t>(c.Answers[q]));
      });
    host.WhenIdle([&] {
      // After the edit the list returns with the bar on the edited slot.
      EXPECT_EQ(Bar(), c.Slot);
      EXPECT_EQ(TextAt(6, SlotRow(c.Slot), 2 + static_cast<int>(c.PathAfter.size()) + 1),
                std::string(1, label) + " " + c.PathAfter + " ");
      host.Key(27);
    });
    ProgramListMenu();

    EXPECT_EQ(FieldText(Path(c.Slot), ProgramPathCapacity), c.PathAfter);
    const SlotFlags after = FlagsOf(c.Slot);
    EXPECT_EQ(after.ChangeDir, c.FlagsAfter.ChangeDir);
    EXPECT_EQ(after.CommandLine, c.FlagsAfter.CommandLine);
    EXPECT_EQ(after.Swap, c.FlagsAfter.Swap);
    // Nothing else in the record moves.
    const auto* old = reinterpret_cast<const uint8_t*>(&before);
    // The slot's path block starts (slot - 1) * (1 + capacity) bytes into ProgramPaths; with a
    // capacity of 47, slot 3 starts 96 bytes in and covers its length byte plus 47 bytes.
    const size_t pathAt =
        offsetof(ConfigRecord, ProgramPaths) + (c.Slot - 1) * (1 + ProgramPathCapacity);
    for (size_t i = 0; i < sizeof(ConfigRecord); ++i) {
      const bool slotByte = (i >= pathAt && i <= pathAt + ProgramPathCapacity) ||
                            i == offsetof(ConfigRecord, ChangeDirFlags) + c.Slot - 1 ||
                            i == offsetof(ConfigRecord, CommandLineFlags) + c.Slot - 1 ||
                            i == offsetof(ConfigRecord, SwapFlags) + c.Slot - 1;
      if (!slotByte) {
        EXPECT_EQ(ConfigBytes()[i], old[i]) << "byte " << i;
      }
    }
    int questions = 0, beeps = 0;
    // Each question's signal starts with a 1000 Hz tone, and each Beep contains one 400 Hz tone,
    // so counting them counts the questions and the beeps.
    for (const std::string& s : host.Sounds) {
      questions += s == "tone 1000";
      beeps += s == "tone 400";
    }
    EXPECT_EQ(questions, static_cast<int>(c.Answers.size()));
    EXPECT_EQ(beeps, c.Beeps);
    EXPECT_EQ(host.Starved, 0);
  }
}

TEST_F(ProgramListTest, EscKeepsTheSlotsBytesEvenWithAnOverlongLengthByte) {
  // An overlong length byte in slot 2, followed by 47 stored characters.
  Path(2)[0] = 200;
  std::memcpy(Path(2) + 1, Path47.data(), 47);
  const ConfigRecord before = Config;
  host.Key('2');
  host.WhenIdle([&] {
    // The input shows the 47 stored characters even though the length byte is 200.
    EXPECT_TRUE(ScreenShows("Program 2 " + Path47));
    host.Key(27);
  });
  // The first Esc leaves the input and this one leaves the list. The record must then be unchanged
  // byte for byte, length byte included.
  host.WhenIdle([&] { host.Key(27); });
  ProgramListMenu();
  EXPECT_EQ(std::memcmp(&before, &Config, sizeof Config), 0);
  EXPECT_EQ(host.Starved, 0);
}
