/*
 * Shared helpers for the qelcfg end-to-end tests: a byte model of the 701-byte settings record
 * with a default image and a differ that reports by field name, cell checks for CP437 text in
 * given colours, and QelE2eTest methods that start qelcfg in a pseudo-terminal and wait for its
 * screens. Launch sets up the terminal with the fixture's settings and home directories, and every
 * other method reads that terminal afterwards. ExpectEnd closes a run by checking the exit status
 * and that the terminal's modes were restored.
 */
#include "qel_e2e.h"

#include <cstdio>

#ifndef QELCFG_BINARY
#error "QELCFG_BINARY must name the built qelcfg"
#endif

namespace {

// The fields listed by Fields() run end to end from 0 to 701 with no gap: SwapFileName, at 637
// with size 64, ends exactly here.
constexpr size_t RecordSize = 701;

// The settings file's fields: offset, size, and for strings the capacity
// (0 for everything compared byte by byte).
struct Field {
  const char* Name;
  size_t Offset;
  size_t Size;
  size_t Capacity;
};

std::vector<Field> Fields() {
  std::vector<Field> fields = {
      {"ListProgram", 0, 13, 12},     {"EditProgram", 13, 13, 12},    {"WordProcessor", 26, 13, 12},
      {"FilesColors", 39, 8, 0},      {"PathEntryColors", 47, 8, 0},  {"DirectoryColors", 55, 8, 0},
      {"StatisticsColors", 63, 4, 0}, {"OtherDriveColors", 67, 8, 0}, {"NameEntryColors", 75, 8, 0},
      {"MessageColors", 83, 8, 0},    {"YesNoColors", 91, 8, 0},      {"MenuColors", 99, 9, 0},
      {"HelpColors", 108, 2, 0},
  };
  static const char* const SlotNames[] = {"ProgramPaths[1]", "ProgramPaths[2]", "ProgramPaths[3]",
                                          "ProgramPaths[4]", "ProgramPaths[5]", "ProgramPaths[6]",
                                          "ProgramPaths[7]", "ProgramPaths[8]", "ProgramPaths[9]",
                                          "ProgramPaths[10]"};
  // Ten program slots of 48 bytes from offset 110; the last one starts at 542 and ends at 590,
  // where ChangeDirFlags begins.
  for (size_t k = 0; k < 10; ++k) fields.push_back({SlotNames[k], 110 + 48 * k, 48, 47});
  std::vector<Field> rest = {
      {"ChangeDirFlags", 590, 10, 0}, {"CommandLineFlags", 600, 10, 0},
      {"SwapFlags", 610, 10, 0},      {"SwapOnList", 620, 1, 0},
      {"SwapOnEdit", 621, 1, 0},      {"SwapOnWordProc", 622, 1, 0},
      {"SwapOnExecute", 623, 1, 0},   {"SwapOnArchiver", 624, 1, 0},
      {"ArchiverIsZip", 625, 1, 0},   {"ExitNoConfirm", 626, 1, 0},
      {"SwapOnView", 627, 1, 0},      {"ZipFast", 628, 1, 0},
      {"SoundOn", 629, 1, 0},         {"DuplicateCheck", 630, 1, 0},
      {"Reserved", 631, 6, 0},        {"SwapFileName", 637, 64, 63},
  };
  fields.insert(fields.end(), rest.begin(), rest.end());
  return fields;
}

void PutBytes(Bytes& record, size_t offset, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) record[offset++] = b;
}

std::string Hex(const Bytes& bytes, size_t offset, size_t size) {
  std::string out;
  char buf[4];
  for (size_t i = offset; i < offset + size && i < bytes.size(); ++i) {
    // Four bytes hold two hex digits, the space and the terminating NUL.
    std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
    out += buf;
  }
  return out;
}

}  // namespace

// The first byte holds the length and the text follows it: "list.com" at offset 0 puts 8 in byte 0
// and the letters in bytes 1 to 8.
void PutString(Bytes& record, size_t offset, const std::string& text) {
  record[offset] = static_cast<uint8_t>(text.size());
  for (size_t i = 0; i < text.size(); ++i) record[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

Bytes DefaultSettings() {
  // The record starts all zero, so every flag not set below defaults to off.
  Bytes r(RecordSize, 0);
  PutString(r, 0, "list.com");
  PutString(r, 13, "edlin.com");
  PutString(r, 26, "edlin.com");
  PutBytes(r, 39, {11, 0, 14, 0, 9, 0, 15, 0});
  PutBytes(r, 47, {14, 0, 12, 0, 11, 0, 15, 0});
  PutBytes(r, 55, {11, 0, 14, 0, 9, 0, 14, 4});
  PutBytes(r, 63, {15, 0, 14, 0});
  PutBytes(r, 67, {15, 0, 14, 0, 12, 0, 14, 4});
  PutBytes(r, 75, {11, 0, 12, 0, 14, 0, 15, 0});
  PutBytes(r, 83, {14, 0, 15, 0, 12, 0, 9, 0});
  PutBytes(r, 91, {15, 0, 15, 0, 14, 0, 12, 0});
  PutBytes(r, 99, {7, 0, 15, 0, 12, 0, 14, 15, 5});
  PutBytes(r, 108, {14, 0});
  // Every program slot holds the text "NONE".
  for (size_t k = 0; k < 10; ++k) PutString(r, 110 + 48 * k, "NONE");
  r[629] = 1;  // SoundOn
  r[630] = 1;  // DuplicateCheck
  PutString(r, 637, "swap.qel");
  return r;
}

std::string SettingsDifference(const Bytes& actual, const Bytes& expected) {
  if (actual.size() != expected.size())
    return "size " + std::to_string(actual.size()) + ", expected " +
           std::to_string(expected.size());
  std::string diff;
  for (const Field& f : Fields()) {
    size_t compared = f.Size;
    if (f.Capacity > 0) {
      // Length byte and text; a length above the capacity is compared whole.
      size_t len = expected[f.Offset];
      // Only the bytes the expected length covers are compared: "list.com" with capacity 12
      // compares 9 bytes, so leftovers after the text may differ. A length byte of 200 is above
      // the capacity, so all 13 bytes are compared.
      compared = 1 + (len < f.Capacity ? len : f.Capacity);
    }
    bool same = true;
    for (size_t i = f.Offset; i < f.Offset + compared; ++i) same = same && actual[i] == expected[i];
    if (!same)
      diff += std::string(f.Name) + " at " + std::to_string(f.Offset) + ": " +
              Hex(actual, f.Offset, compared) + "expected " + Hex(expected, f.Offset, compared) +
              "\n";
  }
  return diff;
}

::testing::AssertionResult CellsAre(const pty::Terminal& term, int col, int row,
                                    const std::string& cp437, int fg, int bg) {
  std::string problems;
  // The text must match exactly. Foreground goes through FgLooks rather than plain equality, while
  // background must equal bg, and the report shows the raw colours found.
  std::string shown = pty::TextAt(term, col, row, static_cast<int>(cp437.size()));
  if (shown != pty::Cp437ToUtf8(cp437)) problems += " text \"" + shown + "\";";
  for (int i = 0; i < static_cast<int>(cp437.size()); ++i) {
    int f = pty::FgAt(term, col + i, row), b = pty::BgAt(term, col + i, row);
    if (!pty::FgLooks(term, col + i, row, fg) || b != bg)
      problems += " column " + std::to_string(col + i) + " in " + std::to_string(f) + " on " +
                  std::to_string(b) + ";";
  }
  if (problems.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "cells from column " << col << ", row " << row << " should read \""
         << pty::Cp437ToUtf8(cp437) << "\" in " << fg << " on " << bg << ":" << problems;
}

std::string Repeat(uint8_t ch, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

std::string Framed(uint8_t left, const std::string& inner, uint8_t right) {
  return std::string(1, static_cast<char>(left)) + inner + std::string(1, static_cast<char>(right));
}

void QelE2eTest::Launch(const std::vector<std::string>& args, bool noColor, int cols, int rows) {
  pty::LaunchOptions options;
  options.Cols = cols;
  options.Rows = rows;
  options.Program = QELCFG_BINARY;
  options.Args = args;
  options.Env = pty::CleanEnvironment(settingsDir.Path, homeDir.Path, noColor);
  options.WorkDir = homeDir.Path;
  std::string error;
  ASSERT_TRUE(pty::Launch(term, options, error)) << error;
}

// Works whether qelcfg is already at the exit question or still in the configuration menu; from
// the menu, one Esc must bring the question up.
bool QelE2eTest::ReachExitQuestion() {
  auto questionShows = [&] {
    return pty::TextAt(term, QuestionCol, QuestionRow, 32) == ExitQuestion;
  };
  auto menuShows = [&] {
    return pty::TextAt(term, ConfigureTitleCol, ConfigureTitleRow, 13) == ConfigureTitle;
  };
  if (!pty::WaitSettled(term, [&] { return questionShows() || menuShows(); })) return false;
  if (questionShows()) return true;
  pty::Press(term, pty::Key::Esc);
  return pty::WaitSettled(term, questionShows);
}

bool QelE2eTest::ParkPointer() {
  // The bottom-left cell is black by default, so its turning grey shows the pointer has been
  // painted there.
  pty::MouseMove(term, 1, 25);
  // The pointer shows the cell's background inverted: black becomes grey.
  return pty::WaitSettled(term, [&] { return pty::BgAt(term, 1, 25) == Ansi(7); });
}

void QelE2eTest::ExpectEnd(int status) {
  ASSERT_TRUE(pty::WaitExit(term)) << "qelcfg did not end" << Screen();
  EXPECT_EQ(pty::ExitStatus(term), status) << "signal " << pty::ExitSignal(term) << Screen();
  std::string what;
  EXPECT_TRUE(pty::IsRestored(term, what)) << what;
}

// The bar is the first item whose cell has background Ansi(5); 0 means none is lit, such as while
// another window covers the menu.
int QelE2eTest::ConfigureBarItem() const {
  for (int item = 1; item <= 13; ++item)
    if (pty::BgAt(term, ConfigureItemCol, ConfigureFirstRow + item - 1) == Ansi(5)) return item;
  return 0;
}

std::string QelE2eTest::Screen() const {
  std::string out = "\n--- screen ---\n";
  for (int row = 1; row <= term.Rows; ++row) {
    std::string line = pty::RowText(term, row);
    // A row of only spaces gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  out += "--------------";
  if (term.Exited)
    out += "\nexited: status " + std::to_string(pty::ExitStatus(term)) + ", signal " +
           std::to_string(pty::ExitSignal(term));
  return out;
}

bool QelE2eTest::MenuBarOn(int item) {
  // The title is required too, so a magenta cell in some other window is not read as the menu's
  // bar.
  return ScreenShows([&] {
    return pty::TextAt(term, ConfigureTitleCol, ConfigureTitleRow, 13) == ConfigureTitle &&
           ConfigureBarItem() == item;
  });
}
