#include "console/window.h"

#include <algorithm>

#include "texts.h"

bool window_closes_with_run(unsigned long console_processes) { return console_processes == 1; }

void hold_window(Console& con, unsigned long console_processes, const ReadInput& read) {
  if (!window_closes_with_run(console_processes)) return;
  con.write(texts::kPressEnterToClose);
  // Not through the console's buffer: what is left there of the last answer's
  // line was typed before the prompt, and must not close the window at once.
  char buf[256];
  while (true) {
    std::size_t n = read(buf, sizeof buf);
    if (n == 0 || std::find(buf, buf + n, '\n') != buf + n) return;
  }
}
