// What the POSIX seam's other handlers of fatal signals need of the key
// mode of the line editing (console_posix.cpp).
#pragma once

namespace platform {

// Puts the terminal back in the mode it had, when key mode is on; for a
// signal handler that ends the run (async-signal-safe).
void restore_terminal_in_handler();

}  // namespace platform
