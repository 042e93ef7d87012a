// The console as the program sees it: GBK text out, GBK bytes in. The real
// one wraps standard input and output; tests use one that holds strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class Console {
 public:
  static constexpr int kEnd = -1;

  virtual ~Console() = default;

  // Writes GBK text; a line ends in '\n', a prompt does not.
  virtual void write(std::string_view gbk) = 0;
  // Erases the console window and puts the cursor at its top left.
  virtual void clear_screen() = 0;
  // The next input byte without consuming it, or kEnd once input is over.
  int peek() {
    if (pos_ == buf_.size() && !more()) return kEnd;
    return static_cast<unsigned char>(buf_[pos_]);
  }
  // Consumes and returns the next input byte, or kEnd.
  int get() {
    int c = peek();
    if (c != kEnd) ++pos_;
    return c;
  }

 protected:
  // Appends more input bytes to `buf`; false once input is over. Called
  // only when every byte already given has been consumed.
  virtual bool fill(std::string& buf) = 0;

 private:
  bool more() {
    buf_.clear();
    pos_ = 0;
    while (!ended_ && buf_.empty()) ended_ = !fill(buf_);
    return !buf_.empty();
  }

  std::string buf_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};
