#pragma once
// The main screen "Configure QEL": 13 items that show and change the settings.
void ConfigureMenu();
