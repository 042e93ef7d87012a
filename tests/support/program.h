// Which build of the program a test runs and how that build writes a line
// break: the Linux build started directly, or the Windows build started
// through a runner (Wine), whose output and files end lines with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Program {
  std::string exe;
  std::string runner;    // when not empty, the exe is started through it
  bool windows = false;  // the Windows build: the lines it writes end with CR LF

  // The command line that starts the build; at a UTF-8 console when
  // `utf8_console` (on Windows the runner makes one: the locale means
  // nothing there).
  std::vector<std::string> command(bool utf8_console = false) const;
};

// The build under test: GRADEBOOK_EXE (default: the Linux build), started
// through GRADEBOOK_RUNNER when set; GRADEBOOK_PLATFORM=windows for the
// Windows build.
const Program& program_under_test();
// The Linux build, whatever build is under test.
Program linux_program();
// Whether the build under test is the Windows one, for the few tests that
// cannot apply there.
bool testing_windows_build();

// Text with '\n' line breaks as `p` writes it: each '\n' as CR LF on Windows.
std::string as_written(std::string_view lf_text, const Program& p = program_under_test());
// The lines of what `p` wrote, without their line breaks.
std::vector<std::string> written_lines(std::string_view written,
                                       const Program& p = program_under_test());
