// Lines gathered into one large block before they go to the console, so
// that a long listing costs few writes and no copying on the way.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "console/console.h"

class BlockWriter {
 public:
  static constexpr std::size_t kBlock = 1 << 16;

  explicit BlockWriter(Console& con) : con_(con), buf_(new char[kBlock]), p_(buf_.get()) {}
  ~BlockWriter() { flush(); }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Where to write next, with room for `n` bytes (at most kBlock); report
  // the end of what was written with done().
  char* room(std::size_t n) {
    if (static_cast<std::size_t>(buf_.get() + kBlock - p_) < n) flush();
    return p_;
  }
  void done(char* end) { p_ = end; }

  void flush() {
    if (p_ == buf_.get()) return;
    con_.write(std::string_view(buf_.get(), static_cast<std::size_t>(p_ - buf_.get())));
    p_ = buf_.get();
  }

 private:
  Console& con_;
  std::unique_ptr<char[]> buf_;
  char* p_;
};
