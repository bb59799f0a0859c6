/*
 * Records each switched-on mode with its undo bytes in one list, so UndoAll can send every Off in
 * reverse order and RedoAll every On in order.
 */
#include "console/terminal/terminal_modes.h"

void SwitchOn(TerminalModes& modes, const std::string& on, const std::string& off,
              std::string& out) {
  // The pair is stored even when On is empty, so its Off bytes still go out on undo.
  modes.Pairs.push_back({on, off});
  out += on;
}

std::string UndoAll(const TerminalModes& modes) {
  std::string out;
  for (auto pair = modes.Pairs.rbegin(); pair != modes.Pairs.rend(); ++pair) out += pair->Off;
  return out;
}

std::string RedoAll(const TerminalModes& modes) {
  std::string out;
  for (const ModePair& pair : modes.Pairs) out += pair.On;
  return out;
}
