// Runs the built program as a user would: in a given directory, with
// scripted standard input and standard output captured byte for byte.
#pragma once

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
