// The text console: an 80 x 25 page of character/attribute cells with a
// current window, attribute and cursor, the keyboard, the speaker and a pause.
#pragma once

#include <cstdint>
#include <string>

#include "console/console_host.h"

// The page, row after row, character byte first. Screens and the window unit
// read and write it directly, as they would video memory.
extern uint8_t ScreenCells[ScreenBytes];

// The video mode found at start: 7 monochrome, 3 colour.
extern int StartupVideoMode;

// The machine the console runs on: the host is connected once, before any
// unit starts (the mouse driver asks it too), and stays across a restart.
void ConnectConsoleHost(ConsoleHost* host);
ConsoleHost* ConnectedConsoleHost();

// The console's start: blanks the page in light grey on black, makes the
// whole screen the window, learns the video mode from the host.
void InitConsole();

void SetWindow(int x1, int y1, int x2, int y2);
void ClearWindow();
void MoveCursor(int col, int row);
int CursorCol();
int CursorRow();
void SetForeground(int c);
void SetBackground(int c);
uint8_t CurrentAttribute();
void WriteText(const std::string& s);
void WriteChar(uint8_t ch);

bool KeyWaiting();
uint8_t GetKey();

void ToneOn(int hz);
void ToneOff();
void Pause(int ms);

// Video BIOS stand-ins for the cursor unit.
int VideoBiosMode();
uint16_t VideoBiosCursorShape();
void VideoBiosSetCursorShape(uint16_t shape);

// The mouse driver's pointer, painted over the page when frames are shown:
// the cell's character-and-attribute word is ANDed with screenMask and XORed
// with cursorMask.
void SetPointerOverlay(bool visible, int col, int row, uint16_t screenMask, uint16_t cursorMask);

// Mouse reports from the host, one per reading, for the mouse driver.
bool TakeMouseEvent(HostEvent& event);

// A poll that found nothing to do. After a few of them in a row with no
// input, no change of the page and no mouse change, the console shows the
// page and sleeps in the host until input arrives, so modal loops that poll
// without pause cost no processor time.
void NoteFruitlessPoll();
// Anything a poll should count as progress (the mouse driver's state moved).
void NoteActivity();

// Shows the page now.
void PresentScreen();
