// The terminal modes the host switches on, each with its own undo. Every way
// out (a normal end, a signal, a crash) runs the same undo list, newest
// first; a resume after a stop switches them all on again.
#pragma once

#include <string>
#include <vector>

struct ModePair {
  std::string On;   // sent when the mode is switched on (may be empty)
  std::string Off;  // sent to undo it
};

struct TerminalModes {
  std::vector<ModePair> Pairs;
};

// Registers the mode and appends its On bytes to out.
void SwitchOn(TerminalModes& modes, const std::string& on, const std::string& off,
              std::string& out);

// Every undo, the newest first.
std::string UndoAll(const TerminalModes& modes);

// Every On again, in the order they were switched on.
std::string RedoAll(const TerminalModes& modes);
