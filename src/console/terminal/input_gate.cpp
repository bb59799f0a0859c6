/*
 * Decides when decoded events reach the console: AdmitEvent holds them, ReleaseEvent hands them
 * out, waiting for a pause when more than one key is held, and GateWaitMs tells the caller how
 * long to wait. Going past either limit turns to flooding, which drops everything until the input
 * pauses.
 */
#include "console/terminal/input_gate.h"

namespace {

// Mouse reports ride along with the keys but are not what makes a flood;
// they are bounded all the same.
constexpr size_t HeldLimit = 4 * PasteKeyLimit;

bool Paused(const InputGate& gate, int64_t nowMs) {
  return nowMs - gate.LastInputMs >= InputPauseMs;
}

void StartFlood(InputGate& gate) {
  // The +1 counts the event that overflowed, which is never held.
  gate.Dropped += gate.Held.size() + 1;
  gate.Held.clear();
  gate.HeldKeys = 0;
  gate.Paste = false;
  gate.Flooding = true;
}

}  // namespace

void NoteInputArrived(InputGate& gate, int64_t nowMs) { gate.LastInputMs = nowMs; }

void AdmitEvent(InputGate& gate, const HostEvent& event) {
  if (gate.Flooding) {
    ++gate.Dropped;
    return;
  }
  const bool key = event.Kind != HostEventKind::Mouse;
  if (key && ++gate.HeldKeys > PasteKeyLimit) return StartFlood(gate);
  if (gate.Held.size() >= HeldLimit) return StartFlood(gate);
  gate.Held.push_back(event);
  if (gate.HeldKeys > 1) gate.Paste = true;
}

bool ReleaseEvent(InputGate& gate, int64_t nowMs, HostEvent& event) {
  if (gate.Flooding) {
    if (!Paused(gate, nowMs)) return false;
    gate.Flooding = false;
  }
  if (gate.Held.empty()) return false;
  if (gate.Paste && !Paused(gate, nowMs)) return false;
  event = gate.Held.front();
  gate.Held.pop_front();
  if (event.Kind != HostEventKind::Mouse) --gate.HeldKeys;
  if (gate.Held.empty()) gate.Paste = false;
  return true;
}

int GateWaitMs(const InputGate& gate, int64_t nowMs) {
  if (!gate.Flooding && gate.Held.empty()) return -1;
  // A lone held key goes at once; otherwise the wait runs to InputPauseMs after the last input,
  // e.g. input at 1000 ms and now 1030 gives 20.
  if (!gate.Flooding && !gate.Paste) return 0;
  const int64_t left = gate.LastInputMs + InputPauseMs - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}
