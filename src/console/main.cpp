// The grade book: one run, one operation from the menu, exit status 0.
#include <string_view>

#include "console/menu.h"
#include "console/terminal_console.h"
#include "console/window.h"
#include "platform/platform.h"
#include "texts.h"

namespace {

// -h as well as --help, and the system's own convention where it has one.
bool is_help_argument(std::string_view arg) {
  std::string_view own = platform::help_switch();
  return arg == "--help" || arg == "-h" || (!own.empty() && arg == own);
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_console();
  TerminalConsole con;
  // Only these exact sole arguments mean anything: a file dropped onto the
  // program arrives as an argument too, and that run must go on.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    con.write("gradebook " GRADEBOOK_VERSION "\n");
    return 0;
  }
  if (argc == 2 && is_help_argument(argv[1])) {
    con.write(texts::kHelp);
    con.write(platform::system() == platform::System::windows ? texts::kHelpGuideWindows
                                                              : texts::kHelpGuideLinux);
    return 0;
  }
  con.clear_screen();
  fun(con);
  choose(con);
  hold_window(con, platform::console_processes(), [&](char* buf, std::size_t n) {
    con.flush();
    return platform::read_input(buf, n);
  });
  return 0;
}
