#include "records/text_input.h"

#include <algorithm>

namespace {
// The UTF-16 bytes read at once, at most.
constexpr std::size_t kRawBlock = 1 << 19;
}  // namespace

bool TextInput::read_again_if_utf16(std::string_view read, const FileForm& form) {
  if (form.encoding != FileEncoding::utf16) return false;
  decoder_.emplace(form.big_endian);
  raw_.assign(read.substr(file_mark(form).size()));
  raw_pos_ = 0;
  return true;
}

std::size_t TextInput::read(char* buf, std::size_t n) {
  if (!decoder_) return file_.read(buf, n);
  // As many UTF-16 bytes as fit `n` once decoded, whatever they hold.
  const std::size_t want = std::min(kRawBlock, n / 3 * 2 - 8);
  while (!ended_) {
    if (raw_pos_ == raw_.size()) {
      raw_.resize(want);
      raw_.resize(file_.read(raw_.data(), want));
      raw_pos_ = 0;
    }
    std::string_view in = std::string_view(raw_).substr(raw_pos_, want);
    raw_pos_ += in.size();
    // A read error is no end of the file: a character it cuts may go on.
    ended_ = in.empty();
    char* end = decoder_->decode(in, ended_ && !file_.failed(), buf);
    if (end != buf) return static_cast<std::size_t>(end - buf);
  }
  return 0;
}
