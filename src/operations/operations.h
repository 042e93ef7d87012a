// The five operations of the menu. Each reads out.txt or appends to it on
// its own, reports its own failures on the console and returns nothing.
#pragma once

#include "console/console.h"

// 1: asks for one student and appends the record to out.txt.
void input(Console& con);
// 2: lists every record of out.txt.
void output(Console& con);
// 3: changes one student's score and time, writing the result to out.dat.
void modify(Console& con);
// 4: finds one student by number or by name.
void lookat(Console& con);
// 5: lists the students by score band, highest band first.
void subsection(Console& con);
