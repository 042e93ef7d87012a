// The console window at the end of a run. Windows closes a console window
// with the last process attached to it, so a double-clicked program's
// listing would vanish the moment the run ends; started from a shell,
// the shell keeps the window and the user.
#pragma once

#include <cstddef>
#include <functional>

#include "console/console.h"

// Whether the run ends by waiting for Enter: only when the program is the
// one process attached to its console (platform::console_processes). A
// shell makes the count more; no console at all makes it 0.
bool window_closes_with_run(unsigned long console_processes);

// Reads input that comes after what the console has already been given,
// like platform::read_input, once what was written is shown.
using ReadInput = std::function<std::size_t(char* buf, std::size_t n)>;

// After the closing banner: when the window closes with the run, asks for
// Enter and waits for a line typed from now on (or the end of input).
void hold_window(Console& con, unsigned long console_processes, const ReadInput& read);
