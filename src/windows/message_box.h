// The message box with its two-tone signal, and the short error beep.
#pragma once

#include <string>

void MessageBox(const std::string& line1, const std::string& line2, const std::string& line3,
                const std::string& line4);
void Beep();

// Two tones of ms each, the speaker stopped after each: the dialogs' opening
// signal. It ignores the beep switches.
void TwoToneSignal(int firstHz, int secondHz, int ms);
