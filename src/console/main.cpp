// The grade book: one run, one operation from the menu, exit status 0.
#include <csignal>

#include "console/menu.h"
#include "console/terminal_console.h"

int main() {
  // A reader that goes away (a closed pipe) must not kill the run mid-write.
  std::signal(SIGPIPE, SIG_IGN);
  TerminalConsole con;
  con.clear_screen();
  fun(con);
  choose(con);
  return 0;
}
