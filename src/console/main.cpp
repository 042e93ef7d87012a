// The grade book: one run, one operation from the menu, exit status 0.
#include "console/menu.h"
#include "console/platform.h"
#include "console/terminal_console.h"

int main() {
  platform::start_console();
  TerminalConsole con;
  con.clear_screen();
  fun(con);
  choose(con);
  return 0;
}
