#include "records/record_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "records/number_text.h"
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
static_assert(kEncodingProbeBytes % FirstPass::kPiece == 0 && kBlock / 8 >= FirstPass::kPiece,
              "every read of a noted book takes whole pieces");
static_assert(Utf16Decoder::room(kEncodingProbeBytes) <= kBlock,
              "the text of a UTF-16 file's start fits the block");
// A refill has at least half a block of room.
static_assert(Utf16Decoder::most_in(kBlock / 2) >= FirstPass::kPiece,
              "a UTF-16 file is read in whole pieces");
}  // namespace

std::optional<RecordReader> RecordReader::open(const char* path, bool noted) {
  auto file = InputFile::open(path);
  if (!file) return std::nullopt;
  return over(std::move(*file), noted);
}

RecordReader RecordReader::over(InputFile file, bool noted) {
  RecordReader reader(std::move(file), noted);
  reader.start();
  return reader;
}

bool RecordReader::rewind() {
  pos_ = len_ = count_ = 0;
  read_ = 0;
  eof_ = failed_ = stopped_ = unreadable_ = read_error_ = changed_ = false;
  squeezed_ = marking_ = looking_ = noting_ = false;
  checking_ = first_.has_value();
  next_mark_ = 0;
  utf16_.reset();
  if (!file_.rewind()) {
    stopped_ = unreadable_ = read_error_ = true;
    return false;
  }
  start();
  return true;
}

bool RecordReader::reads_the_same() {
  if (!first_ || !rewind()) return false;
  const std::size_t n = buf_.size() - buf_.size() % FirstPass::kPiece;
  while (!eof_) read_file(buf_.data(), n);
  stopped_ = true;
  return !changed_ && !failed_;
}

bool RecordReader::read_through() {
  student batch[kBatch];
  while (read(batch, kBatch) != 0) {
  }
  return !unreadable_;
}

void RecordReader::start() {
  if (buf_.size() < kBlock) buf_.resize(kBlock);
  pos_ = len_ = 0;
  origin_ = 0;
  while (len_ < kEncodingProbeBytes && !eof_) {
    len_ += read_file(buf_.data() + len_, kEncodingProbeBytes - len_);
  }
  // A read error is no end of the file: a character it cuts may go on.
  form_ = detect_file_form(std::string_view(buf_.data(), len_), eof_ && !failed_);
  pos_ = file_mark(form_).size();
  if (form_.encoding == FileEncoding::utf16) {
    // Its code units after the mark, moved to their own buffer and decoded
    // into the block.
    utf16_.emplace(form_.big_endian);
    units_.assign(buf_.data() + pos_, len_ - pos_);
    pos_ = 0;
    len_ = static_cast<std::size_t>(utf16_->decode(units_, eof_ && !failed_, buf_.data()) -
                                    buf_.data());
  }
}

void RecordReader::look_for(std::string_view token, bool by_number) {
  looking_ = checking_ && !first_->marks().empty() && !token.empty();
  // Without stretches to pass over, nothing rests on the first pass.
  if (!looking_) stop_looking();
  token_.assign(token);
  by_number_ = by_number;
}

void RecordReader::pass_over() {
  const std::vector<FirstPass::Mark>& marks = first_->marks();
  while (next_mark_ < marks.size() && marks[next_mark_].count < count_) ++next_mark_;
  while (looking_ && next_mark_ + 1 < marks.size()) {
    const FirstPass::Mark& m = marks[next_mark_];
    if (m.count != count_) return;  // inside a stretch being read
    const std::int64_t here = origin_ + static_cast<std::int64_t>(pos_);
    if (here != m.at || squeezed_) {
      stop_looking();
      return;
    }
    if (by_number_ && !m.own_numbers) return;
    const FirstPass::Mark& next = marks[next_mark_ + 1];
    const auto size = static_cast<std::size_t>(next.at - m.at);
    // With the byte after it, which ended the stretch's last number: read,
    // and so compared, too.
    if (size + 1 > len_ - pos_ && !eof_) refill();
    if (!looking_ || size > len_ - pos_ || (size == len_ - pos_ && (!eof_ || failed_))) return;
    // A stretch that may hold a match is read.
    if (byte_scan::contains(std::string_view(buf_.data() + pos_, size), token_)) return;
    pos_ += size;
    count_ = next.count;
    ++next_mark_;
  }
}

std::size_t RecordReader::read(student* out, std::size_t max) {
  if (stopped_) return 0;
  if (len_ - pos_ < kAhead && !eof_) refill();
  // A squeeze moves the text from there on: no later mark would hold.
  if (marking_ && (squeezed_ || !first_->mark(origin_ + static_cast<std::int64_t>(pos_), count_))) {
    marking_ = false;
  }
  if (looking_) pass_over();
  if (looking_) {
    // A stretch being read ends at the next mark, where the next may be
    // passed over.
    const std::vector<FirstPass::Mark>& marks = first_->marks();
    std::size_t next = next_mark_;
    if (next < marks.size() && marks[next].count == count_) ++next;
    if (next < marks.size()) max = std::min(max, marks[next].count - count_);
  }
  while (true) {
    // After a read error the bytes read are not the end: a record that
    // reaches their end may go on, and is unreadable.
    std::size_t used = 0;
    ParseStatus stop = ParseStatus::end;
    std::size_t n = parse_records(buf_.view(pos_, len_), eof_ && !failed_, out, max, used, stop,
                                  form_.encoding);
    if (n > 0) {
      pos_ += used;
      count_ += n;
      if (marking_) {
        // A number that is not its own text matches by value, not by text.
        for (std::size_t i = 0; i < n; ++i) {
          if (out[i].own_text(student::kNum)) continue;
          char text[kMaxIntChars];
          const std::string_view own(text,
                                     static_cast<std::size_t>(put_int(text, out[i].num()) - text));
          if (out[i].token(student::kNum) != own) first_->foreign_number();
        }
      }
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
    origin_ += static_cast<std::int64_t>(pos_);
    pos_ = 0;
    len_ = keep;
  }
  // Grow while a record fills half the buffer, so that a huge token is
  // read in ever larger steps rather than rescanned block by block.
  if (buf_.size() - len_ < std::max(buf_.size() / 2, kBlock / 2)) {
    buf_.resize(std::max(kBlock, buf_.size() * 2));
  }
  char* room = buf_.data() + len_;
  const std::size_t n = buf_.size() - len_;
  len_ += utf16_ ? read_utf16(room, n) : read_file(room, n);
}

std::size_t RecordReader::read_file(char* buf, std::size_t n) {
  std::size_t got = 0;
  std::size_t more = 0;
  if (!first_) {
    got = more = file_.read(buf, n);
  } else {
    // Whole pieces, each noted or compared before its bytes are used; a
    // later pass reads no byte past the first pass's.
    n -= n % FirstPass::kPiece;
    if (checking_) n = static_cast<std::size_t>(std::min<std::uint64_t>(n, first_->bytes() - read_));
    do {
      more = file_.read(buf + got, n - got);
      got += more;
    } while (more != 0 && got < n);
  }
  if (checking_) {
    // A piece cut by a read error cannot be compared: it is not used.
    if (file_.failed()) got -= got % FirstPass::kPiece;
    const bool shorter = more == 0 && !file_.failed() && read_ + got < first_->bytes();
    if (shorter || !first_->same(read_, buf, got)) {
      if (!looking_) {
        // Another book than the first pass's: none of it is used.
        changed_ = eof_ = failed_ = true;
        return 0;
      }
      stop_looking();
    }
  } else if (noting_) {
    first_->note(buf, got);
  }
  read_ += got;
  if (got == 0) {
    eof_ = true;
    // Where a first pass stopped early, a later one stops as after a read
    // error: at the same record.
    failed_ = file_.failed() || (checking_ && !first_->ended());
    if (noting_ && !failed_) first_->note_end();
  }
  return got;
}

std::size_t RecordReader::read_utf16(char* buf, std::size_t n) {
  // Read into a buffer of their own, as many as the room takes the text of.
  const std::size_t want = std::min(Utf16Decoder::most_in(n), kBlock);
  if (units_.size() < want) units_.resize(want);
  while (true) {
    std::size_t got = read_file(units_.data(), want);
    char* end = utf16_->decode(std::string_view(units_.data(), got), eof_ && !failed_, buf);
    // A code unit cut by the read waits for the next one.
    if (end != buf || eof_) return static_cast<std::size_t>(end - buf);
  }
}

void RecordReader::squeeze_space() {
  squeezed_ = true;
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
