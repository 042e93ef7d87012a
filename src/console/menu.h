// The title, the menu and the one choice a run carries out.
#pragma once

#include "console/console.h"

// Clears the screen and draws the title and the menu. Returns 0.
int fun(Console& con);
// Reads the choice until it is one of the menu's, carries it out, then
// writes the closing banner.
void choose(Console& con);
