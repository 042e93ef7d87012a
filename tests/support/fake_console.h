// A console that holds strings: scripted input, recorded output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/console.h"

class FakeConsole : public Console {
 public:
  // `chunk` bytes of input are given per fill, to show reads across fills.
  explicit FakeConsole(std::string input, std::size_t chunk = 1 << 20,
                       Charset charset = Charset::gbk)
      : Console(charset), input_(std::move(input)), chunk_(chunk) {}

  void put(std::string_view text) override { out += text; }
  void clear_screen() override { out += "<clear>"; }
  // When `terminal`, all input not yet read is typed ahead and is dropped.
  std::size_t drop_unused_input() override;

  std::string out;
  bool terminal = false;

 protected:
  bool fill(std::string& buf) override;

 private:
  std::string input_;
  std::size_t chunk_;
  std::size_t given_ = 0;
};
