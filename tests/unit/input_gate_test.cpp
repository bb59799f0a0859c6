/*
 * Tests the input gate between terminal reads and the program. Each read is stamped with
 * NoteInputArrived and its events queued with AdmitEvent. ReleaseEvent hands out what may pass at
 * a given time, and GateWaitMs says how long to wait before anything can be released, or -1. A
 * lone key passes at once. Keys from reads close together are held until InputPauseMs of quiet,
 * then released whole if they number at most PasteKeyLimit and dropped as a flood otherwise.
 */
#include "console/terminal/input_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


namespace {

HostEvent KeyEvent(char c) {
  HostEvent ev;
  ev.Kind = HostEventKind::Key;
  ev.Char = static_cast<uint8_t>(c);
  return ev;
}

HostEvent MouseEvent(int col) {
  HostEvent ev;
  ev.Kind = HostEventKind::Mouse;
  ev.Col = col;
  ev.Row = 1;
  return ev;
}

// One read from the terminal: its events arrive together at nowMs.
void Arrive(InputGate& gate, int64_t nowMs, const std::vector<HostEvent>& events) {
  NoteInputArrived(gate, nowMs);
  for (const HostEvent& ev : events) AdmitEvent(gate, ev);
}

void ArriveText(InputGate& gate, int64_t nowMs, const std::string& text) {
  std::vector<HostEvent> events;
  for (char c : text) events.push_back(KeyEvent(c));
  Arrive(gate, nowMs, events);
}

// Drains everything the gate lets through at nowMs, writing mouse events as '#' so their order
// among keys shows.
std::string Released(InputGate& gate, int64_t nowMs) {
  std::string out;
  HostEvent ev;
  while (ReleaseEvent(gate, nowMs, ev))
    out += ev.Kind == HostEventKind::Key ? std::string(1, static_cast<char>(ev.Char)) : "#";
  return out;
}

TEST(InputGateTest, ATypedKeyPassesAtOnce) {
  InputGate gate;
  ArriveText(gate, 0, "a");
  EXPECT_EQ(Released(gate, 0), "a");
  ArriveText(gate, 5, "b");
  EXPECT_EQ(Released(gate, 5), "b");
  // -1 once nothing is held.
  EXPECT_EQ(GateWaitMs(gate, 5), -1);
}

TEST(InputGateTest, APasteWaitsForThePauseAndThenArrivesWhole) {
  InputGate gate;
  const std::string path(45, 'p');
  ArriveText(gate, 0, path.substr(0, 20));
  ArriveText(gate, 10, path.substr(20));
  EXPECT_EQ(Released(gate, 10), "");
  // The last read came at 10, so the held paste may leave one full pause later.
  EXPECT_EQ(GateWaitMs(gate, 10), InputPauseMs);
  EXPECT_EQ(Released(gate, 10 + InputPauseMs), path);
  EXPECT_EQ(GateWaitMs(gate, 100), -1);
}

TEST(InputGateTest, AFloodIsDroppedUntilThePauseAndTheNextKeyActs) {
  InputGate gate;
  // Forty reads of 200 keys, 5 ms apart, are far over PasteKeyLimit.
  for (int64_t t = 0; t < 200; t += 5) ArriveText(gate, t, std::string(200, 'x'));
  EXPECT_EQ(Released(gate, 200), "");
  EXPECT_GT(GateWaitMs(gate, 200), 0);
  // Keys that come before the pause belong to the flood.
  ArriveText(gate, 220, "y");
  EXPECT_EQ(Released(gate, 230), "");
  EXPECT_EQ(Released(gate, 220 + InputPauseMs), "");
  ArriveText(gate, 400, "\x1b");
  EXPECT_EQ(Released(gate, 400), "\x1b");
  EXPECT_EQ(gate.Held.size(), 0u);
}

TEST(InputGateTest, ThePasteLimitDecidesBetweenPasteAndFlood) {
  for (int keys : {PasteKeyLimit - 1, PasteKeyLimit, PasteKeyLimit + 1}) {
    SCOPED_TRACE(keys);
    InputGate gate;
    ArriveText(gate, 0, std::string(static_cast<size_t>(keys), 'k'));
    const std::string got = Released(gate, InputPauseMs);
    // Example: PasteKeyLimit keys come out whole at InputPauseMs, while one key more drops them
    // all.
    EXPECT_EQ(got.size(), keys <= PasteKeyLimit ? static_cast<size_t>(keys) : 0u);
  }
}

TEST(InputGateTest, MouseReportsKeepTheirPlaceAndMakeNoFlood) {
  InputGate gate;
  std::vector<HostEvent> events;
  for (int i = 0; i < 3 * PasteKeyLimit; ++i) events.push_back(MouseEvent(i));
  // Mouse events do not count toward PasteKeyLimit, so this many still pass at once.
  Arrive(gate, 0, events);
  EXPECT_EQ(Released(gate, 0), std::string(3 * PasteKeyLimit, '#'));
  Arrive(gate, 10, {KeyEvent('a'), MouseEvent(1), KeyEvent('b')});
  EXPECT_EQ(Released(gate, 10), "");
  // A read mixing keys and mouse events is held as a paste, and the mouse event keeps its place
  // between the keys.
  EXPECT_EQ(Released(gate, 10 + InputPauseMs), "a#b");
}

}  // namespace
