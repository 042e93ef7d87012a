// The program's one output buffer: lines gathered into one large block
// before they go to where they are written (the console, a file), so that
// a long listing or a whole out.dat costs few writes and no copying on the
// way.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class BlockWriter {
 public:
  static constexpr std::size_t kBlock = 1 << 16;

  // `sink` is anything with write(std::string_view): the console, a file.
  template <typename Sink>
  explicit BlockWriter(Sink& sink)
      : sink_(&sink),
        write_([](void* s, std::string_view bytes) { static_cast<Sink*>(s)->write(bytes); }),
        buf_(new char[kBlock]),
        p_(buf_.get()) {}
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
    write_(sink_, std::string_view(buf_.get(), static_cast<std::size_t>(p_ - buf_.get())));
    p_ = buf_.get();
  }

 private:
  void* sink_;
  void (*write_)(void*, std::string_view);
  std::unique_ptr<char[]> buf_;
  char* p_;
};
