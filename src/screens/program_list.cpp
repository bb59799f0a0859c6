#include "screens/program_list.h"
void ProgramListMenu() {}
void EditProgramSlot(int16_t) {}
