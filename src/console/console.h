// The console as the program sees it: GBK text out, GBK bytes in. The real
// one wraps standard input and output; tests use one that holds strings.
// A console speaks GBK or UTF-8, fixed when it is made; the program's GBK
// texts are converted here, on their way to put(), and nowhere else but in
// the lines that ConsoleNames makes in the console's encoding.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/gbk_to_utf8.h"

class Console {
 public:
  static constexpr int kEnd = -1;
  enum class Charset { gbk, utf8 };

  explicit Console(Charset charset = Charset::gbk);
  virtual ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Charset charset() const { return charset_; }
  // Writes GBK text; a line ends in '\n', a prompt does not.
  void write(std::string_view gbk);
  // `gbk` in the console's encoding, for a text written many times.
  std::string in_charset(std::string_view gbk);
  // Writes text in the console's encoding (what write() and in_charset()
  // make of GBK, or ConsoleNames' lines); a byte the console must not get
  // (control_bytes.h) is shown as its replacement.
  virtual void put(std::string_view text) = 0;
  // The same for text known to hold no such byte.
  virtual void put_shown(std::string_view text) { put(text); }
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
  Charset charset_;
  // Set on a UTF-8 console.
  std::unique_ptr<encoding::GbkToUtf8> to_utf8_;
  std::string converted_;
};
