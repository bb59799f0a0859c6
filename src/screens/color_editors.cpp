#include "screens/color_editors.h"
void EditWindowColors(const std::string&, WindowColors&) {}
void EditMenuColors() {}
void EditStatisticsColors() {}
void EditHelpColors() {}
