#include "records/record_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform.h"
#include "records/block_writer.h"
#include "records/record_format.h"
#include "records/record_parse_internal.h"
#include "records/text_input.h"

namespace {

// Bytes asked of one read, and the unread bytes below which the next
// block is read first, so that the fast reader finds whole runs of records.
constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kAhead = 1 << 13;
constexpr std::size_t kBatch = 256;
// Offsets of 48 bits: far more than any file.
constexpr std::uint64_t kMaxStart = std::uint64_t{1} << 48;

}  // namespace

// Reads the file in large blocks into the list's one buffer, parsing each
// block as it arrives and stopping at the first record that cannot be
// read: a file of garbage costs one block.
class RecordListLoader {
 public:
  explicit RecordListLoader(TextInput& file) : file_(file) {
    // Room for the whole file as it is now, and for its records at 16
    // bytes of the file or more each (the program writes 20 and more); the
    // index grows if they are shorter. Pages not used are not taken.
    auto size = static_cast<std::size_t>(file.size());
    list_.text_ = LargeMemory(size + kReadBlock);
    list_.index_ = LargeMemory((size / 16 + 16) * sizeof(RecordList::Entry));
  }

  RecordList load() {
    // The encoding is decided from the file's start, before the first record.
    while (len_ < kEncodingProbeBytes && !eof_) read_more();
    // A read error is no end of the file: a character it cuts may go on.
    list_.form = detect_file_form(std::string_view(text(), len_), eof_ && !failed_);
    if (file_.read_again_if_utf16(std::string_view(text(), len_), list_.form)) {
      len_ = 0;
      eof_ = failed_ = false;
    } else if (list_.form.bom) {
      pos_ = kUtf8Bom.size();
    }
    student batch[kBatch];
    RecordText texts[kBatch];
    while (true) {
      if (!eof_ && len_ - pos_ < kAhead) read_more();
      std::size_t used = 0;
      ParseStatus stop = ParseStatus::end;
      // After a read error the bytes read are not the end: a record that
      // reaches their end may go on, and is unreadable.
      std::size_t n = parse_records(std::string_view(text() + pos_, len_ - pos_), eof_ && !failed_,
                                    batch, texts, kBatch, used, stop, list_.form.encoding);
      for (std::size_t i = 0; i < n; ++i) add(batch[i], texts[i]);
      if (n > 0) {
        pos_ += used;
        continue;
      }
      if (stop == ParseStatus::need_more && failed_) {
        stop = ParseStatus::unreadable;
        list_.read_error = true;
      }
      if (stop == ParseStatus::need_more) {
        drop_space(used);
        read_more();
        continue;
      }
      if (stop == ParseStatus::unreadable) list_.unreadable_at = list_.k() + 1;
      break;
    }
    list_.size_ = len_;
    return std::move(list_);
  }

 private:
  char* text() { return list_.text_.data(); }

  void add(const student& rec, const RecordText& t) {
    if ((list_.k_ + 1) * sizeof(RecordList::Entry) > list_.index_.size()) {
      list_.index_ = grown(list_.index_, list_.k_ * sizeof(RecordList::Entry));
    }
    // Constructed where it is filled, and only then: nothing is zeroed.
    auto& e =
        *::new (list_.index_.data() + list_.k_++ * sizeof(RecordList::Entry)) RecordList::Entry;
    auto start = static_cast<std::uint64_t>(t.token[0] - text());
    auto name_from = static_cast<std::size_t>(t.token[1] - t.token[0]);
    e.start_low = static_cast<std::uint32_t>(start);
    e.start_high = static_cast<std::uint16_t>(start >> 32);
    e.name_from = name_from < RecordList::Entry::kFar ? static_cast<std::uint8_t>(name_from)
                                                      : RecordList::Entry::kFar;
    e.name_size = static_cast<std::uint8_t>(rec.name_size());
    e.score_gap = 0;
    if (!t.canonical) {
      e.num = rec.num;
      return;
    }
    auto score_gap = static_cast<std::size_t>(t.token[2] - (t.token[1] + t.size[1]));
    auto time_gap = static_cast<std::size_t>(t.token[3] - (t.token[2] + t.size[2]));
    if (name_from < RecordList::Entry::kFar && score_gap < 256 && time_gap < 256 &&
        t.size[0] < 16 && t.size[2] < 16 && t.size[3] < 16) {
      // The number stays its token, converted only when asked for.
      e.sizes = static_cast<std::uint8_t>(t.size[0] | t.size[2] << 4);
      e.score_gap = static_cast<std::uint8_t>(score_gap);
      e.time_gap = static_cast<std::uint8_t>(time_gap);
      e.time_size = t.size[3];
    } else {
      e.num = canonical_number({t.token[0], t.size[0]});
    }
  }

  // The `n` bytes of whitespace before the next record, which goes on past
  // what was read, shrink to one: the buffer holds records, not space.
  void drop_space(std::size_t n) {
    if (n > 1) {
      std::memmove(text() + pos_ + 1, text() + pos_ + n, len_ - pos_ - n);
      len_ -= n - 1;
      n = 1;
    }
    pos_ += n;
  }

  void read_more() {
    // The file has grown since its size was taken: a larger buffer.
    if (list_.text_.size() - len_ < kReadBlock / 2) list_.text_ = grown(list_.text_, len_);
    std::size_t room = std::min(list_.text_.size() - len_, kReadBlock);
    std::size_t got = len_ < kMaxStart ? file_.read(text() + len_, room) : 0;
    if (got == 0) {
      eof_ = true;
      failed_ = file_.failed();
    }
    len_ += got;
  }

  // Twice the room, with the first `used` bytes of `m`.
  static LargeMemory grown(const LargeMemory& m, std::size_t used) {
    LargeMemory bigger(2 * m.size());
    std::memcpy(bigger.data(), m.data(), used);
    return bigger;
  }

  TextInput& file_;
  RecordList list_;
  std::size_t len_ = 0;
  std::size_t pos_ = 0;
  bool eof_ = false;
  bool failed_ = false;  // a read failed: what was read is not the whole file
};

std::optional<RecordList> load_record_list(const char* path) {
  auto file = InputFile::open(path);
  if (!file) return std::nullopt;
  TextInput text(std::move(*file));
  return RecordListLoader(text).load();
}

std::string_view RecordList::num_token(const Entry& e) const {
  return {text_.data() + e.start(), static_cast<std::size_t>(e.sizes & 0xF)};
}

std::int32_t RecordList::num(std::size_t i) const {
  const Entry& e = entry(i);
  return e.score_gap != 0 ? canonical_number(num_token(e)) : e.num;
}

bool RecordList::num_is(std::size_t i, std::int32_t n, std::string_view text) const {
  const Entry& e = entry(i);
  // A token that stands for its value is the value's own text.
  return e.score_gap != 0 ? num_token(e) == text : e.num == n;
}

std::string_view RecordList::name(std::size_t i) const {
  const Entry& e = entry(i);
  if (e.name_from != Entry::kFar) return {text_.data() + e.start() + e.name_from, e.name_size};
  RecordText t;
  record(i, &t);
  return {t.token[1], t.size[1]};
}

RecordText RecordList::tokens(std::size_t i) const {
  const Entry& e = entry(i);
  RecordText t;
  if (e.score_gap == 0) return t;
  const char* p = text_.data() + e.start();
  t.token[0] = p;
  t.size[0] = e.sizes & 0xF;
  t.token[1] = p + e.name_from;
  t.size[1] = e.name_size;
  t.token[2] = t.token[1] + e.name_size + e.score_gap;
  t.size[2] = e.sizes >> 4;
  t.token[3] = t.token[2] + t.size[2] + e.time_gap;
  t.size[3] = e.time_size;
  t.canonical = true;
  return t;
}

student RecordList::record(std::size_t i, RecordText* text) const {
  std::string_view from = text_from(i);
  if (text == nullptr) {
    // Without tokens the readers give every value, the fast one too.
    student s;
    std::size_t used = 0;
    ParseStatus stop = ParseStatus::end;
    parse_records(from, true, &s, nullptr, 1, used, stop, form.encoding);
    return s;
  }
  // The general reader, which says where the tokens lie.
  Parsed p = parse_general(from, true, form.encoding);
  if (text != nullptr) {
    *text = RecordText{};
    text->token[0] = from.data() + p.num_at;
    text->token[1] = from.data() + p.name_at;
    text->size[1] = static_cast<std::uint8_t>(p.rec.name_size());
  }
  return p.rec;
}

Replaced write_modified_copy(const char* path, const RecordList& list, std::size_t changed,
                             const student& with, std::string_view head) {
  auto file = ReplaceFile::create(path, list.form);
  if (!file) return {};
  file->write(head);
  {
    BlockWriter out(*file);
    for (std::size_t i = 0; i < list.k(); ++i) {
      char* p = out.room(kMaxLineBytes);
      if (i == changed) {
        out.done(put_line(p, kOutDatLine, with));
        continue;
      }
      RecordText t = list.tokens(i);
      out.done(t.canonical ? put_tokens_line(p, kOutDatLine, t)
                           : put_values_line(p, kOutDatLine, list.record(i)));
    }
  }
  return file->commit();
}
