// The console as the program sees it: GBK text out, GBK bytes in. The real
// one wraps standard input and output; tests use one that holds strings.
// Output made in bulk may also come in the console's own encoding, so that
// a UTF-8 console need not convert it line by line.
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
  // Whether the console's own encoding is UTF-8 rather than GBK, so that
  // write() converts.
  virtual bool speaks_utf8() const { return false; }
  // Writes text already in the console's own encoding (what encoded()
  // gives, ASCII, names made for this console), shown as write() shows
  // the same text in GBK.
  virtual void write_encoded(std::string_view text) { write(text); }
  // `gbk` in the console's own encoding, for a text written many times.
  virtual std::string encoded(std::string_view gbk) { return std::string(gbk); }
  // Erases the console window and puts the cursor at its top left.
  virtual void clear_screen() = 0;
  // Shows what has been written before a wait that reads no input.
  virtual void flush() {}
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
  // At the end of a run: throws away the input that was typed ahead and
  // that no read took, when it comes from a terminal, so that it does not
  // go to the shell as commands; a file or a pipe keeps it. Returns how
  // many of the lines thrown away hold more than spaces and tabs.
  virtual std::size_t drop_unused_input() { return 0; }

 protected:
  // Takes the input given and not yet consumed out of the console.
  std::string take_unread() {
    std::string rest = buf_.substr(pos_);
    buf_.clear();
    pos_ = 0;
    return rest;
  }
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
