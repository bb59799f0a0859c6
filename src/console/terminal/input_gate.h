// Between the input decoder and the console: what arrives faster than
// anybody types. A read that brings several keys at once (a paste) is held
// until the input pauses, and then let through whole when it is short; a
// longer one is a flood, dropped with everything that follows it until the
// input pauses. So a pasted path arrives whole, while a megabyte of pasted
// or random bytes neither steers the screens nor queues up: the key typed
// after it acts at once. Pure: the caller says what time it is.
#pragma once

#include <cstdint>
#include <deque>

#include "console/console_host.h"

// Keys one paste may bring; a path of 45 characters fits with room to spare.
constexpr int PasteKeyLimit = 128;
// How long the input must pause for a paste or a flood to be over.
constexpr int InputPauseMs = 50;

struct InputGate {
  std::deque<HostEvent> Held;
  int HeldKeys = 0;
  bool Paste = false;     // more than one key held: wait for the pause
  bool Flooding = false;  // dropping everything until the pause
  int64_t LastInputMs = 0;
  uint64_t Dropped = 0;  // events dropped as a flood
};

// Bytes came from the terminal at nowMs.
void NoteInputArrived(InputGate& gate, int64_t nowMs);

// One decoded event, in the order the bytes came.
void AdmitEvent(InputGate& gate, const HostEvent& event);

// The next event the console may have now; false when none.
bool ReleaseEvent(InputGate& gate, int64_t nowMs, HostEvent& event);

// Milliseconds until ReleaseEvent may have something new; -1 when nothing
// is held.
int GateWaitMs(const InputGate& gate, int64_t nowMs);
