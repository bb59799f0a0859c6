// The save at the end of the program: the file is replaced, then the user
// is told when the shell takes the change; a failed write ends the program.
#pragma once

// Writes Config to the settings file and shows the restart notice. A failure
// ends the program with "Runtime error NNN at XXXX:XXXX." and status NNN, so
// a return always means the file was written.
void SaveConfig();
