#pragma once
// "Set Colors": picks a colour group and opens its editor.
void SetColorsMenu();
