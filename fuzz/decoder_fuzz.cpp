// The input decoder under any bytes, split across reads anywhere: it never
// fails, never hands out an empty event, never spins (a settled wait always
// makes progress), and decodes split bytes as the same bytes whole: the same
// keys, and the same mouse readings except that presses or releases of
// several buttons that one read brings together make one reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal/terminal_input.h"

namespace {

// Keys as xterm's terminfo names them, besides the decoder's common forms.
InputDecoder MakeDecoder() {
  return MakeInputDecoder(
      {{"\x1bOA", 0, 72}, {"\x1bOB", 0, 80}, {"\x1b[3~", 0, 83}, {"\x1bOP", 0, 59}}, 25);
}

void Check(bool holds) {
  if (!holds) std::abort();
}

std::string Word(const HostEvent& ev) {
  Check(ev.Kind != HostEventKind::None);
  return std::to_string(static_cast<int>(ev.Kind)) + ":" + std::to_string(ev.Char) + ":" +
         std::to_string(ev.Scan) + ":" + std::to_string(ev.Col) + ":" + std::to_string(ev.Row) +
         ":" + std::to_string(ev.Buttons) + ":" + std::to_string(ev.Wheel);
}

bool IsMouse(const std::string& word) {
  return word.rfind(std::to_string(static_cast<int>(HostEventKind::Mouse)) + ":", 0) == 0;
}

std::vector<std::string> Keys(const std::vector<std::string>& words) {
  std::vector<std::string> keys;
  for (const std::string& w : words)
    if (!IsMouse(w)) keys.push_back(w);
  return keys;
}

// Every reading of a whole read is one of the split reads', in order.
bool Within(const std::vector<std::string>& whole, const std::vector<std::string>& split) {
  size_t at = 0;
  for (const std::string& w : whole) {
    while (at < split.size() && split[at] != w) ++at;
    if (at == split.size()) return false;
    ++at;
  }
  return true;
}

// Everything decodable at nowMs; each event must use up bytes.
void Drain(InputDecoder& d, int64_t nowMs, std::vector<std::string>& words) {
  HostEvent ev;
  size_t before = d.Pending.size();
  while (DecodeInput(d, nowMs, ev)) {
    Check(d.Pending.size() < before);
    before = d.Pending.size();
    words.push_back(Word(ev));
  }
  // A wait that has run out must settle something at once.
  if (InputWaitMs(d, nowMs) == 0) {
    const size_t pending = d.Pending.size();
    HostEvent more;
    if (DecodeInput(d, nowMs, more)) words.push_back(Word(more));
    Check(d.Pending.size() < pending || pending == 0);
    Drain(d, nowMs, words);
  }
}

std::vector<std::string> Settle(InputDecoder& d, std::vector<std::string> words) {
  Drain(d, 1000000, words);
  Check(d.Pending.empty());
  Check(InputWaitMs(d, 1000000) == -1);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t cutSeed = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const size_t count = size - 1;

  InputDecoder whole = MakeDecoder();
  FeedInput(whole, bytes, count, 0);
  std::vector<std::string> wholeWords;
  Drain(whole, 0, wholeWords);
  wholeWords = Settle(whole, wholeWords);

  // The same bytes in reads of the lengths the seed gives, all at once in
  // time, as a fast terminal sends them.
  InputDecoder split = MakeDecoder();
  std::vector<std::string> splitWords;
  size_t at = 0;
  unsigned step = cutSeed;
  while (at < count) {
    step = step * 1103515245u + 12345u;
    size_t length = 1 + (step >> 16) % 7;
    if (length > count - at) length = count - at;
    FeedInput(split, bytes + at, length, 0);
    at += length;
    Drain(split, 0, splitWords);
  }
  splitWords = Settle(split, splitWords);
  Check(Keys(splitWords) == Keys(wholeWords));
  Check(Within(wholeWords, splitWords));
  Check(split.HeldButtons == whole.HeldButtons);

  // Time passing between reads: whatever the timing, nothing fails or spins.
  InputDecoder timed = MakeDecoder();
  std::vector<std::string> timedWords;
  int64_t now = 0;
  for (at = 0; at < count; ++at) {
    now += bytes[at] & 0x1F;
    FeedInput(timed, bytes + at, 1, now);
    Drain(timed, now, timedWords);
  }
  Settle(timed, timedWords);
  return 0;
}
