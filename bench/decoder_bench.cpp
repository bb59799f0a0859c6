// The input decoder: keys, mouse reports and typed text, bytes to events.
#include <benchmark/benchmark.h>

#include <string>

#include "console/terminal/terminal_input.h"

namespace {

// A single decoder persists across all iterations, and each pass feeds the same bytes and then
// drains every event available at that moment. now advances by one per pass, so each feed arrives
// one unit later than the last. The event total covers all passes, and kIsRate reports it as
// events per second.
void DecodeAll(benchmark::State& state, const std::string& bytes) {
  InputDecoder decoder = MakeInputDecoder({}, 25);
  int64_t now = 1000;
  size_t events = 0;
  for (auto _ : state) {
    FeedInput(decoder, bytes.data(), bytes.size(), now);
    HostEvent event;
    while (DecodeInput(decoder, now, event)) ++events;
    ++now;
  }
  benchmark::DoNotOptimize(events);
  // Throughput is iterations times the input length, so the figure is per input byte, not per
  // event.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

void BM_DecodeCursorKey(benchmark::State& state) { DecodeAll(state, "\x1bOB"); }
BENCHMARK(BM_DecodeCursorKey);

void BM_DecodeFunctionKeys(benchmark::State& state) {
  DecodeAll(state, "\x1b[5~\x1b[6~\x1b[H\x1b[F\x1bOP\x1b[A");
}
BENCHMARK(BM_DecodeFunctionKeys);

void BM_DecodeMouseMotion(benchmark::State& state) {
  std::string bytes;
  // There are forty SGR motion reports along row 12. From column 10 on, the column takes two
  // digits, so the reports vary in length.
  for (int col = 1; col <= 40; ++col) bytes += "\x1b[<35;" + std::to_string(col) + ";12M";
  DecodeAll(state, bytes);
}
BENCHMARK(BM_DecodeMouseMotion);

void BM_DecodeTypedText(benchmark::State& state) {
  DecodeAll(state, "C:\\UTIL\\LIST.COM and some more text, typed or pasted");
}
BENCHMARK(BM_DecodeTypedText);

void BM_DecodeUtf8Glyphs(benchmark::State& state) { DecodeAll(state, "äöüßÇé½░▒▓│┤"); }
BENCHMARK(BM_DecodeUtf8Glyphs);

}  // namespace
