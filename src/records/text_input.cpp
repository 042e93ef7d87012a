#include "records/text_input.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// The UTF-16 bytes read at once, at most.
constexpr std::size_t kRawBlock = 1 << 19;
}  // namespace

void StreamHash::mix(const char* p) {
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15;
  for (auto& lane : lane_) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    lane = std::rotl((lane ^ w) * kOdd, 31);
    p += sizeof w;
  }
}

void StreamHash::add(const char* p, std::size_t n) {
  std::size_t waiting = bytes_ % sizeof tail_;
  bytes_ += n;
  if (waiting != 0) {
    std::size_t take = std::min(n, sizeof tail_ - waiting);
    std::memcpy(tail_ + waiting, p, take);
    p += take;
    n -= take;
    if (waiting + take < sizeof tail_) return;
    mix(tail_);
  }
  for (; n >= sizeof tail_; n -= sizeof tail_, p += sizeof tail_) mix(p);
  std::memcpy(tail_, p, n);
}

std::uint64_t StreamHash::value() const {
  StreamHash last = *this;
  std::size_t waiting = bytes_ % sizeof tail_;
  // The size tells a stream from the same with zeros after it.
  std::memset(last.tail_ + waiting, 0, sizeof tail_ - waiting);
  last.mix(last.tail_);
  std::uint64_t h = bytes_;
  for (std::uint64_t lane : last.lane_) h = std::rotl((h ^ lane) * 0xC2B2AE3D27D4EB4F, 29);
  return h;
}

std::size_t TextInput::read_file(char* buf, std::size_t n) {
  std::size_t got = file_.read(buf, n);
  if (hashed_) hash_.add(buf, got);
  return got;
}

bool TextInput::rewind() {
  decoder_.reset();
  raw_.clear();
  raw_pos_ = 0;
  ended_ = false;
  hash_ = StreamHash();
  return file_.rewind();
}

bool TextInput::read_again_if_utf16(std::string_view read, const FileForm& form) {
  if (form.encoding != FileEncoding::utf16) return false;
  decoder_.emplace(form.big_endian);
  raw_.assign(read.substr(file_mark(form).size()));
  raw_pos_ = 0;
  return true;
}

std::size_t TextInput::read(char* buf, std::size_t n) {
  if (!decoder_) return read_file(buf, n);
  // As many UTF-16 bytes as fit `n` once decoded, whatever they hold.
  const std::size_t want = std::min(kRawBlock, n / 3 * 2 - 8);
  while (!ended_) {
    if (raw_pos_ == raw_.size()) {
      raw_.resize(want);
      raw_.resize(read_file(raw_.data(), want));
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
