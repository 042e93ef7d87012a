/*
 * Settles from environment variables which build the tests start, and turns that choice into a
 * command line. The same Program value decides how expected text gets its line breaks and how
 * captured output is cut back into lines.
 */
#include "support/program.h"

#include <cstdlib>
#include <stdexcept>

namespace {

// A variable set to the empty string counts as unset and yields the fallback.
std::string env_or(const char* name, std::string fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : std::move(fallback);
}

Program from_environment() {
  Program p;
  p.exe = env_or("GRADEBOOK_EXE", GRADEBOOK_EXE);
  p.runner = env_or("GRADEBOOK_RUNNER", "");
  std::string platform = env_or("GRADEBOOK_PLATFORM", "linux");
  if (platform != "linux" && platform != "windows") {
    throw std::invalid_argument("GRADEBOOK_PLATFORM must be linux or windows, not " + platform);
  }
  p.windows = platform == "windows";
  return p;
}

}  // namespace

std::vector<std::string> Program::command(bool utf8_console) const {
  if (runner.empty()) return {exe};
  if (windows && utf8_console) return {runner, "--utf8-console", exe};
  return {runner, exe};
}

const Program& program_under_test() {
  // Set up on first use, even when threads race for it; if from_environment throws, the next call
  // tries again.
  static const Program p = from_environment();
  return p;
}

Program linux_program() { return Program{GRADEBOOK_EXE, "", false}; }

bool testing_windows_build() { return program_under_test().windows; }

std::string as_written(std::string_view lf_text, const Program& p) {
  if (!p.windows) return std::string(lf_text);
  std::string out;
  for (char c : lf_text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> written_lines(std::string_view written, const Program& p) {
  const std::string brk = as_written("\n", p);
  std::vector<std::string> lines;
  while (!written.empty()) {
    std::size_t end = written.find(brk);
    // Text after the last break is a line too, but a final break adds none: "a\n\nb" gives "a",
    // "", "b", and "a\n" gives "a".
    if (end == std::string_view::npos) {
      lines.emplace_back(written);
      break;
    }
    lines.emplace_back(written.substr(0, end));
    written.remove_prefix(end + brk.size());
  }
  return lines;
}
