// Runs the built program as a user would: in a given directory, with
// scripted standard input and standard output captured byte for byte.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/program.h"

struct RunResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = -1;  // exit status, or -1 when killed or timed out
};

// Extra environment settings ("NAME=value"); LC_ALL=C unless one sets it.
RunResult run_gradebook(const std::filesystem::path& dir, std::string_view input,
                        const std::vector<std::string>& env = {},
                        const Program& program = program_under_test());

// As run_gradebook, but standard input is a pipe that gets `pieces` one at
// a time with `pause` between them, so that the program reads them apart.
RunResult run_gradebook_in_pieces(const std::filesystem::path& dir,
                                  const std::vector<std::string>& pieces,
                                  std::chrono::milliseconds pause,
                                  const std::vector<std::string>& env = {});

// The environment of a user whose console speaks UTF-8.
inline const std::vector<std::string> kUtf8Console = {"LC_ALL=C.UTF-8"};
// Whether the C.UTF-8 locale is there for kUtf8Console to name.
bool utf8_locale_installed();
inline constexpr std::string_view kNoUtf8Locale =
    "the C.UTF-8 locale is not installed (`locale -a` does not list C.utf8)";

// Path of the program under test.
std::string gradebook_path();
