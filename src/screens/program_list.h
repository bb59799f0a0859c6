#pragma once
#include <cstdint>
// The ten program slots and the editor of one slot.
void ProgramListMenu();
void EditProgramSlot(int16_t slot);
