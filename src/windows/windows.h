// Framed text windows that keep and put back the screen under them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shared/window_colors.h"

struct WindowRecord {
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inner area, inclusive
  std::string Title;                                 // capacity 255
  WindowColors Colors{};
  uint8_t* SaveBuffer = nullptr;  // cells under the window and its frame
  int16_t SaveSize = 0;
};

extern bool MonoMode;
extern bool MouseAvailable;
extern uint16_t VideoSegment;
extern bool BeepEnabled;
extern bool BeepQuiet;
extern WindowColors MessageBoxColorSet;
extern WindowColors GetStringColorSet;
extern WindowColors YesNoColorSet;

// Where save blocks come from; a null answer ends the program with runtime
// error 203. Replaceable so the failure can be exercised; blocks go back with
// std::free.
extern void* (*AllocateSaveBlock)(size_t bytes);

void MakeWindow(WindowRecord& win, const std::string& title, uint8_t left, uint8_t top,
                uint8_t right, uint8_t bottom, uint8_t textFg, uint8_t textBg, uint8_t titleFg,
                uint8_t titleBg, uint8_t borderFg, uint8_t borderBg, uint8_t hiliteFg,
                uint8_t hiliteBg);
void MakeWindow(WindowRecord& win, const std::string& title, uint8_t left, uint8_t top,
                uint8_t right, uint8_t bottom, const WindowColors& colors);
void SaveWindowArea(WindowRecord& win);
void DrawWindow(const WindowRecord& win);
void RestoreWindowArea(WindowRecord& win);
void UseTextColors(const WindowRecord& win);
void UseHiliteColors(const WindowRecord& win);
void UseReverseColors(const WindowRecord& win);

void InitWindowUnit();
