#include "records/record_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/record_parse.h"

namespace {
constexpr std::size_t kBlock = 1 << 18;
// Unread bytes below which the buffer is refilled first, so that the fast
// reader finds whole runs of records rather than the end of the buffer.
constexpr std::size_t kAhead = 1 << 13;
// Unread bytes of one record beyond which its whitespace is squeezed: far
// more than four tokens and their separators.
constexpr std::size_t kSqueezeAbove = 1 << 12;
static_assert(kSqueezeAbove < kBlock / 4, "a squeezed record never makes the buffer grow");
}  // namespace

std::optional<RecordReader> RecordReader::open(const char* path, bool hashed) {
  auto file = InputFile::open(path);
  if (!file) return std::nullopt;
  return over(std::move(*file), hashed);
}

RecordReader RecordReader::over(InputFile file, bool hashed) {
  RecordReader reader(std::move(file), hashed);
  reader.start();
  return reader;
}

bool RecordReader::rewind() {
  pos_ = len_ = count_ = 0;
  eof_ = failed_ = stopped_ = unreadable_ = read_error_ = false;
  if (!file_.rewind()) {
    stopped_ = unreadable_ = read_error_ = true;
    return false;
  }
  start();
  return true;
}

bool RecordReader::read_through() {
  student batch[kBatch];
  while (read(batch, kBatch) != 0) {
  }
  return !unreadable_;
}

void RecordReader::start() {
  while (len_ < kEncodingProbeBytes && !eof_) refill();
  // A read error is no end of the file: a character it cuts may go on.
  form_ = detect_file_form(std::string_view(buf_.data(), len_), eof_ && !failed_);
  if (file_.read_again_if_utf16(std::string_view(buf_.data(), len_), form_)) {
    len_ = 0;
    eof_ = failed_ = false;
  } else if (form_.bom) {
    pos_ = kUtf8Bom.size();
  }
}

std::size_t RecordReader::read(student* out, std::size_t max) {
  if (stopped_) return 0;
  if (len_ - pos_ < kAhead && !eof_) refill();
  while (true) {
    // After a read error the bytes read are not the end: a record that
    // reaches their end may go on, and is unreadable.
    std::size_t used = 0;
    ParseStatus stop = ParseStatus::end;
    std::size_t n = parse_records(buf_.view(pos_, len_).text(), eof_ && !failed_, out, max, used,
                                  stop, form_.encoding);
    if (n > 0) {
      pos_ += used;
      count_ += n;
      return n;
    }
    if (stop == ParseStatus::need_more && failed_) {
      stop = ParseStatus::unreadable;
      read_error_ = true;
    }
    switch (stop) {
      case ParseStatus::record:
      case ParseStatus::end:
        stopped_ = true;
        return 0;
      case ParseStatus::unreadable:
        stopped_ = unreadable_ = true;
        return 0;
      case ParseStatus::need_more:
        pos_ += used;
        // A record's tokens are bounded, its whitespace is not.
        if (len_ - pos_ > kSqueezeAbove) squeeze_space();
        refill();
        break;
    }
  }
}

void RecordReader::refill() {
  std::size_t keep = len_ - pos_;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, keep);
    pos_ = 0;
    len_ = keep;
  }
  // Grow while a record fills half the buffer, so that a huge token is
  // read in ever larger steps rather than rescanned block by block.
  if (buf_.size() - len_ < std::max(buf_.size() / 2, kBlock / 2)) {
    buf_.resize(std::max(kBlock, buf_.size() * 2));
  }
  std::size_t got = file_.read(buf_.data() + len_, buf_.size() - len_);
  if (got == 0) {
    eof_ = true;
    failed_ = file_.failed();
  }
  len_ += got;
}

void RecordReader::squeeze_space() {
  char* out = buf_.data() + pos_;
  const char* end = buf_.data() + len_;
  for (const char* in = out; in != end;) {
    if (!is_file_space(*in)) {
      *out++ = *in++;
      continue;
    }
    *out++ = ' ';
    while (in != end && is_file_space(*in)) ++in;
  }
  len_ = static_cast<std::size_t>(out - buf_.data());
}
