#include "console/terminal/terminal_input.h"

#include <algorithm>
#include <string_view>

#include "console/terminal/terminal_charset.h"
#include "shared/cp437.h"
#include "shared/key_codes.h"

namespace {

constexpr char Esc = 0x1B;
// No sequence the decoder knows is longer; a longer one is cut off here, so
// a stream of parameter bytes cannot pile up however long it runs.
constexpr size_t LongestSequence = 64;

struct FixedKey {
  const char* Bytes;
  uint8_t Char;
  uint8_t Scan;
};

// The keys as most terminals send them whatever their terminfo says: VT100
// cursor and SS3 forms, the VT220 "~" keys, the Linux console's F1-F5 and
// the application keypad.
const FixedKey CommonKeys[] = {
    {"\x1b[A", 0, ScanUp},    {"\x1b[B", 0, ScanDown},    {"\x1b[C", 0, ScanRight},
    {"\x1b[D", 0, ScanLeft},  {"\x1b[H", 0, ScanHome},    {"\x1b[F", 0, ScanEnd},
    {"\x1bOA", 0, ScanUp},    {"\x1bOB", 0, ScanDown},    {"\x1bOC", 0, ScanRight},
    {"\x1bOD", 0, ScanLeft},  {"\x1bOH", 0, ScanHome},    {"\x1bOF", 0, ScanEnd},
    {"\x1b[1~", 0, ScanHome}, {"\x1b[2~", 0, ScanInsert}, {"\x1b[3~", 0, ScanDelete},
    {"\x1b[4~", 0, ScanEnd},  {"\x1b[5~", 0, ScanPgUp},   {"\x1b[6~", 0, ScanPgDn},
    {"\x1b[7~", 0, ScanHome}, {"\x1b[8~", 0, ScanEnd},    {"\x1bOP", 0, ScanF1},
    {"\x1bOQ", 0, ScanF2},    {"\x1bOR", 0, ScanF3},      {"\x1bOS", 0, ScanF4},
    {"\x1b[11~", 0, ScanF1},  {"\x1b[12~", 0, ScanF2},    {"\x1b[13~", 0, ScanF3},
    {"\x1b[14~", 0, ScanF4},  {"\x1b[15~", 0, ScanF5},    {"\x1b[17~", 0, ScanF6},
    {"\x1b[18~", 0, ScanF7},  {"\x1b[19~", 0, ScanF8},    {"\x1b[20~", 0, ScanF9},
    {"\x1b[21~", 0, ScanF10}, {"\x1b[23~", 0, ScanF11},   {"\x1b[24~", 0, ScanF12},
    {"\x1b[[A", 0, ScanF1},   {"\x1b[[B", 0, ScanF2},     {"\x1b[[C", 0, ScanF3},
    {"\x1b[[D", 0, ScanF4},   {"\x1b[[E", 0, ScanF5},     {"\x1b[Z", 0, ScanShiftTab},
    {"\x1bOM", KeyEnter, 0},  {"\x1bOj", '*', 0},         {"\x1bOk", '+', 0},
    {"\x1bOl", ',', 0},       {"\x1bOm", '-', 0},         {"\x1bOn", '.', 0},
    {"\x1bOo", '/', 0},       {"\x1bOp", '0', 0},         {"\x1bOq", '1', 0},
    {"\x1bOr", '2', 0},       {"\x1bOs", '3', 0},         {"\x1bOt", '4', 0},
    {"\x1bOu", '5', 0},       {"\x1bOv", '6', 0},         {"\x1bOw", '7', 0},
    {"\x1bOx", '8', 0},       {"\x1bOy", '9', 0},         {"\x1bOX", '=', 0},
};

// The terminfo capabilities of the keys the console knows.
struct TerminfoKey {
  const char* Cap;
  uint8_t Char;
  uint8_t Scan;
};
const TerminfoKey TerminfoKeys[] = {
    {"kcuu1", 0, ScanUp},     {"kcud1", 0, ScanDown},    {"kcub1", 0, ScanLeft},
    {"kcuf1", 0, ScanRight},  {"khome", 0, ScanHome},    {"kend", 0, ScanEnd},
    {"kpp", 0, ScanPgUp},     {"knp", 0, ScanPgDn},      {"kich1", 0, ScanInsert},
    {"kdch1", 0, ScanDelete}, {"kf1", 0, ScanF1},        {"kf2", 0, ScanF2},
    {"kf3", 0, ScanF3},       {"kf4", 0, ScanF4},        {"kf5", 0, ScanF5},
    {"kf6", 0, ScanF6},       {"kf7", 0, ScanF7},        {"kf8", 0, ScanF8},
    {"kf9", 0, ScanF9},       {"kf10", 0, ScanF10},      {"kf11", 0, ScanF11},
    {"kf12", 0, ScanF12},     {"kcbt", 0, ScanShiftTab}, {"ka1", 0, ScanHome},
    {"ka3", 0, ScanPgUp},     {"kc1", 0, ScanEnd},       {"kc3", 0, ScanPgDn},
    {"kent", KeyEnter, 0},    {"kbs", KeyBackspace, 0},
};

bool InRange(char c, int lo, int hi) {
  auto u = static_cast<unsigned char>(c);
  return u >= lo && u <= hi;
}

void SetKey(HostEvent& ev, uint8_t ch, uint8_t scan = 0) {
  ev.Kind = HostEventKind::Key;
  ev.Char = ch;
  ev.Scan = scan;
}

bool TimedOut(const InputDecoder& d, int64_t now, int limit) { return now - d.LastByteMs >= limit; }

// One mouse report as the terminal meant it, before it meets the buttons
// held so far.
enum class ReportKind { None, Press, Release, ReleaseAll, Motion, Wheel };
struct MouseReport {
  ReportKind Kind = ReportKind::None;
  int Bit = 0;    // the button pressed or released, in the driver's bits
  int Wheel = 0;  // -1 up, +1 down
  int Col = 0, Row = 0;
};

// b is the xterm button code: low bits the button (0 left, 1 middle, 2
// right, 3 none or, in the older encodings, a release), 32 motion, 64 wheel,
// 128 the buttons 8 and up; 4, 8 and 16 are modifiers and do not matter.
// Motion comes first: some terminals (rxvt-unicode) send the code of the last
// button used with it, so its button bits say nothing about what is down.
MouseReport ClassifyMouse(int b, int col, int row, bool sgr, bool sgrRelease) {
  MouseReport r;
  r.Col = col;
  r.Row = row;
  if (b & 32) {
    r.Kind = ReportKind::Motion;
    return r;
  }
  if (b & 128) return r;  // buttons 8 and up
  const int low = b & 3;
  if (b & 64) {
    if (sgrRelease || low > 1) return r;  // sideways wheel; no release for a notch
    r.Kind = ReportKind::Wheel;
    r.Wheel = low == 0 ? -1 : 1;
    return r;
  }
  static constexpr int DriverBit[3] = {1, 4, 2};
  if (low == 3) {
    // The older encodings cannot say which button went up. SGR names the
    // button of every press, so a press of none is motion: rxvt-unicode's
    // before any button was used (31, without the motion bit).
    if (!sgr)
      r.Kind = ReportKind::ReleaseAll;
    else if (!sgrRelease)
      r.Kind = ReportKind::Motion;
    return r;
  }
  r.Kind = sgrRelease ? ReportKind::Release : ReportKind::Press;
  r.Bit = DriverBit[low];
  return r;
}

// Only a press or a release changes the buttons held; motion and the wheel
// report them as they are.
void ApplyMouse(InputDecoder& d, const MouseReport& r, HostEvent& ev) {
  switch (r.Kind) {
    case ReportKind::Press:
      d.HeldButtons |= r.Bit;
      break;
    case ReportKind::Release:
      d.HeldButtons &= ~r.Bit;
      break;
    case ReportKind::ReleaseAll:
      d.HeldButtons = 0;
      break;
    case ReportKind::Motion:
    case ReportKind::Wheel:
      break;
    case ReportKind::None:
      return;
  }
  ev.Kind = HostEventKind::Mouse;
  ev.Col = r.Col;
  ev.Row = r.Row;
  ev.Buttons = d.HeldButtons;
  ev.Wheel = r.Wheel;
}

// ESC [ < b ; col ; row M (press, motion, wheel) or m (release).
bool DecodeSgrMouse(const InputDecoder& d, bool timedOut, size_t& used, MouseReport& rep) {
  const std::string& p = d.Pending;
  int field[3] = {0, 0, 0};
  int fields = 1;
  for (size_t i = 3; i < p.size(); ++i) {
    if (i >= LongestSequence) {
      used = i;  // too long for a report: dropped
      return true;
    }
    char c = p[i];
    if (c >= '0' && c <= '9') {
      if (fields <= 3) field[fields - 1] = std::min(field[fields - 1] * 10 + (c - '0'), 99999);
    } else if (c == ';') {
      ++fields;
    } else if (c == 'M' || c == 'm') {
      used = i + 1;
      if (fields == 3) rep = ClassifyMouse(field[0], field[1], field[2], true, c == 'm');
      return true;
    } else {
      used = i;  // broken report: drop what came of it
      return true;
    }
  }
  if (!timedOut) return false;
  used = p.size();
  return true;
}

// ESC [ M and three bytes, each 32 above its value: from terminals that do
// not know the SGR form.
bool DecodeX10Mouse(const InputDecoder& d, bool timedOut, size_t& used, MouseReport& rep) {
  const std::string& p = d.Pending;
  if (p.size() < 6) {
    if (!timedOut) return false;
    used = p.size();
    return true;
  }
  used = 6;
  int b = static_cast<unsigned char>(p[3]) - 32;
  int col = static_cast<unsigned char>(p[4]) - 32;
  int row = static_cast<unsigned char>(p[5]) - 32;
  if (b < 0 || col < 1 || row < 1) return true;
  rep = ClassifyMouse(b, col, row, false, false);
  return true;
}

// ESC [ b ; col ; row M with the X10 code b (32 above its value) in decimal:
// rxvt-unicode's own form (mode 1015). p holds one whole sequence of length
// bytes; anything else leaves rep empty.
void DecodeUrxvtMouse(const std::string& p, size_t length, MouseReport& rep) {
  if (p[1] != '[' || p[length - 1] != 'M') return;
  int field[3] = {0, 0, 0};
  int fields = 0;
  bool digit = false;
  for (size_t i = 2; i + 1 < length; ++i) {
    char c = p[i];
    if (c >= '0' && c <= '9') {
      if (!digit && ++fields > 3) return;
      digit = true;
      field[fields - 1] = std::min(field[fields - 1] * 10 + (c - '0'), 99999);
    } else if (c == ';' && digit) {
      digit = false;
    } else {
      return;
    }
  }
  if (fields == 3 && digit && field[0] >= 32 && field[1] >= 1 && field[2] >= 1)
    rep = ClassifyMouse(field[0] - 32, field[1], field[2], false, false);
}

// The length of the escape sequence at the start of p by the ECMA-48 form
// (CSI and SS3 with parameters, or ESC and one character); complete is false
// when p ends inside it.
size_t GenericLength(const std::string& p, bool& complete) {
  complete = true;
  char c = p[1];
  if (c == '[' || c == 'O') {
    size_t i = 2;
    while (i < p.size() && i < LongestSequence && InRange(p[i], 0x30, 0x3F)) ++i;
    while (c == '[' && i < p.size() && i < LongestSequence && InRange(p[i], 0x20, 0x2F)) ++i;
    if (i >= LongestSequence) return i;
    if (i == p.size()) {
      complete = false;
      return i;
    }
    return InRange(p[i], 0x40, 0x7E) ? i + 1 : i;
  }
  if (InRange(c, 0, 0x1F)) return 1;  // a bare Esc before a control key
  return 2;                           // Alt and a character
}

bool DecodeEscape(const InputDecoder& d, int64_t now, size_t& used, HostEvent& ev,
                  MouseReport& rep) {
  const std::string& p = d.Pending;
  if (p.size() == 1) {
    if (!TimedOut(d, now, d.EscDelayMs)) return false;
    used = 1;
    SetKey(ev, KeyEsc);
    return true;
  }
  if (p[1] == Esc) {
    // Esc twice, or an Alt prefix before a key's sequence (dropped): which
    // one, the next byte tells, so a read that ends here waits for it.
    if (p.size() == 2 && !TimedOut(d, now, d.EscDelayMs)) return false;
    used = 1;
    if (!(p.size() > 2 && (p[2] == '[' || p[2] == 'O'))) SetKey(ev, KeyEsc);
    return true;
  }
  bool timedOut = TimedOut(d, now, d.SequenceDelayMs);
  // The longest key sequence the bytes begin with, and whether they may yet
  // grow into a longer one: the sequences that begin with the bytes follow
  // them in sorted order.
  const auto before = [](const KeySequence& k, std::string_view bytes) {
    return std::string_view(k.Bytes) < bytes;
  };
  bool longer = false;
  for (auto k = std::lower_bound(d.Keys.begin(), d.Keys.end(), std::string_view(p), before);
       k != d.Keys.end() && k->Bytes.compare(0, p.size(), p) == 0 && !longer; ++k)
    longer = k->Bytes.size() > p.size();
  if (longer && !timedOut) return false;
  const KeySequence* best = nullptr;
  for (size_t n = std::min(p.size(), d.LongestKey); n > 0 && best == nullptr; --n) {
    const std::string_view head(p.data(), n);
    const auto k = std::lower_bound(d.Keys.begin(), d.Keys.end(), head, before);
    if (k != d.Keys.end() && k->Bytes == head) best = &*k;
  }
  if (best != nullptr) {
    used = best->Bytes.size();
    SetKey(ev, best->Char, best->Scan);
    return true;
  }
  if (p.size() >= 3 && p[1] == '[' && p[2] == '<') return DecodeSgrMouse(d, timedOut, used, rep);
  if (p.size() >= 3 && p[1] == '[' && p[2] == 'M') return DecodeX10Mouse(d, timedOut, used, rep);
  bool complete = false;
  size_t length = GenericLength(p, complete);
  if (!complete && !timedOut) return false;
  used = length;
  if (complete) DecodeUrxvtMouse(p, length, rep);  // anything else unknown: swallowed whole
  return true;
}

// A character beyond ASCII: its PC code when the set has it, else nothing.
bool DecodeUtf8(const InputDecoder& d, int64_t now, size_t& used, HostEvent& ev) {
  const std::string& p = d.Pending;
  auto lead = static_cast<unsigned char>(p[0]);
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0) {
    used = 1;
    return true;
  }
  uint32_t cp = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (i >= p.size()) {
      if (!TimedOut(d, now, d.SequenceDelayMs)) return false;
      used = p.size();
      return true;
    }
    if (!InRange(p[i], 0x80, 0xBF)) {
      used = i;
      return true;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(p[i]) & 0x3F);
  }
  used = length;
  int code = Cp437FromUnicode(cp);
  if (code >= 128) SetKey(ev, static_cast<uint8_t>(code));
  return true;
}

// The next key or mouse report at the start of the pending bytes; touches
// nothing, so the caller may look ahead.
bool DecodeOne(const InputDecoder& d, int64_t now, size_t& used, HostEvent& ev, MouseReport& rep) {
  auto b = static_cast<unsigned char>(d.Pending[0]);
  if (b == Esc) return DecodeEscape(d, now, used, ev, rep);
  if (b >= 0x80 && d.Charset != nullptr && !d.Charset->Utf8) {
    used = 1;
    int code = Cp437FromTerminalByte(*d.Charset, b);
    if (code >= 128) SetKey(ev, static_cast<uint8_t>(code));
    return true;
  }
  if (b >= 0x80) return DecodeUtf8(d, now, used, ev);
  used = 1;
  if (b == 3)
    ev.Kind = HostEventKind::Break;  // Ctrl-C: the terminal is raw, so no SIGINT
  else if (b == 127 || b == 8)
    SetKey(ev, KeyBackspace);
  else if (b != 0)
    SetKey(ev, b);
  return true;
}

// Buttons pressed together, or released together, reach the terminal as one
// report each; the reports of the same read that follow one another in the
// same direction make one reading, so a chord is a chord and not a click of
// its first button.
void TakeChord(InputDecoder& d, int64_t now, bool press, HostEvent& ev) {
  while (!d.Pending.empty()) {
    size_t used = 0;
    HostEvent key;
    MouseReport next;
    if (!DecodeOne(d, now, used, key, next)) return;
    const bool same = press
                          ? next.Kind == ReportKind::Press
                          : next.Kind == ReportKind::Release || next.Kind == ReportKind::ReleaseAll;
    if (!same) return;
    d.Pending.erase(0, std::max<size_t>(used, 1));
    ApplyMouse(d, next, ev);
  }
}

}  // namespace

InputDecoder MakeInputDecoder(std::vector<KeySequence> terminfoKeys, int escDelayMs) {
  InputDecoder d;
  d.Keys = std::move(terminfoKeys);
  for (const FixedKey& k : CommonKeys) d.Keys.push_back({k.Bytes, k.Char, k.Scan});
  // Stable: of two that send the same bytes the first (the terminal's own)
  // stays first and is the one found.
  std::stable_sort(d.Keys.begin(), d.Keys.end(),
                   [](const KeySequence& a, const KeySequence& b) { return a.Bytes < b.Bytes; });
  for (const KeySequence& k : d.Keys) d.LongestKey = std::max(d.LongestKey, k.Bytes.size());
  d.EscDelayMs = escDelayMs;
  d.SequenceDelayMs = std::max(escDelayMs, 200);
  return d;
}

std::vector<KeySequence> TerminfoKeySequences(const char* (*lookup)(const char* capName)) {
  std::vector<KeySequence> keys;
  for (const TerminfoKey& k : TerminfoKeys) {
    const char* s = lookup(k.Cap);
    // Single bytes are decoded as bytes; the mouse report prefixes are not keys.
    if (s == nullptr || s[0] != Esc || s[1] == '\0') continue;
    std::string bytes = s;
    if (bytes.rfind("\x1b[M", 0) == 0 || bytes.rfind("\x1b[<", 0) == 0) continue;
    keys.push_back({bytes, k.Char, k.Scan});
  }
  return keys;
}

void FeedInput(InputDecoder& d, const char* bytes, size_t count, int64_t nowMs) {
  if (count == 0) return;
  d.Pending.append(bytes, count);
  d.LastByteMs = nowMs;
}

bool DecodeInput(InputDecoder& d, int64_t nowMs, HostEvent& event) {
  while (!d.Pending.empty()) {
    size_t used = 0;
    HostEvent got;
    MouseReport rep;
    if (!DecodeOne(d, nowMs, used, got, rep)) return false;
    d.Pending.erase(0, std::max<size_t>(used, 1));
    ApplyMouse(d, rep, got);
    if (rep.Kind == ReportKind::Press || rep.Kind == ReportKind::Release ||
        rep.Kind == ReportKind::ReleaseAll)
      TakeChord(d, nowMs, rep.Kind == ReportKind::Press, got);
    if (got.Kind != HostEventKind::None) {
      event = got;
      return true;
    }
  }
  return false;
}

int InputWaitMs(const InputDecoder& d, int64_t nowMs) {
  if (d.Pending.empty()) return -1;
  const bool onlyEsc = d.Pending.find_first_not_of(Esc) == std::string::npos;
  int limit = onlyEsc && d.Pending.size() <= 2 ? d.EscDelayMs : d.SequenceDelayMs;
  int64_t left = d.LastByteMs + limit - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

bool ContainsCursorReport(const std::string& bytes) {
  for (size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    size_t i = start + 2;
    int groups = 0;
    while (i < bytes.size()) {
      size_t digits = i;
      while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
      if (i == digits) break;
      ++groups;
      if (i < bytes.size() && bytes[i] == ';' && groups == 1) {
        ++i;
        continue;
      }
      break;
    }
    if (groups == 2 && i < bytes.size() && bytes[i] == 'R') return true;
  }
  return false;
}
