// The live colour editors: one for the eight-byte window groups, one each for
// the menus, the statistics window and the help window.
#pragma once

#include <string>

#include "shared/window_colors.h"

void EditWindowColors(const std::string& name, WindowColors& colors);
void EditMenuColors();
void EditStatisticsColors();
void EditHelpColors();
