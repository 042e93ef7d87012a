// The real console: standard input and output, buffered so that a long
// listing goes out in large writes, flushed before every wait for input so
// that each prompt is visible first.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

class TerminalConsole : public Console {
 public:
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void write(std::string_view gbk) override;
  void clear_screen() override;
  void flush();

 protected:
  bool fill(std::string& buf) override;

 private:
  std::string out_;
  bool output_is_terminal_;
};
