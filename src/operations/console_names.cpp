#include "operations/console_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "records/number_text.h"
#include "text/control_bytes.h"

ConsoleNames::ConsoleNames(const FileForm& form, Console& con)
    : con_(con), encoding_(form.encoding) {
  in_utf8_ = con.charset() == Console::Charset::utf8;
  if (encoding_ != FileEncoding::gbk) {
    utf8_ = std::make_unique<Utf8BookNames>(in_utf8_ ? kUtf8Replacement : kGbkReplacement,
                                            encoding_ == FileEncoding::utf16);
  } else if (in_utf8_) {
    gbk_to_utf8_ = std::make_unique<encoding::GbkToUtf8>();
  }
  converts_ = utf8_ != nullptr || in_utf8_;
}

void ConsoleNames::show(student* records, std::size_t n) {
  whole_.clear();
  next_whole_ = 0;
  next_whole_at_ = kNoWhole;
  if (!converts_) return;
  if (shown_names_.size() < n * kShownRoom) shown_names_.resize(n * kShownRoom);
  // One loop for the batch, each name in its body, as a listing is long.
  for (std::size_t i = 0; i < n; ++i) {
    student& record = records[i];
    std::string_view name = record.name();
    if (gbk_to_utf8_) {
      // Control bytes go as they are: the console shows them as it would.
      if (std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) continue;
      // A canonical record's score is its token, never "inf" or "nan".
      // "inf" or "nan" may follow the name at once (look-up, band report),
      // and its letter can end a character that the name's last byte
      // starts: converted with the rest of its line, as the console
      // converts a line in GBK.
      if (!record.canonical() && !std::isfinite(record.score())) {
        whole_.push_back(&record);
        continue;
      }
      char utf8[encoding::GbkToUtf8::kRoomPerByte * (kMaxNameFileBytes + 1)];
      char* end = gbk_to_utf8_->convert(name, utf8);
      std::string_view shown(utf8, static_cast<std::size_t>(end - utf8));
      // More than its room holds (many euro signs).
      if (shown.size() > kMaxNameFileBytes) {
        whole_.push_back(&record);
        continue;
      }
      put_name(record, i, shown);
    } else if (in_utf8_) {
      // Most names are shown as they are, and stay where they are.
      if (utf8_->shown_as_is(name) == name.size()) continue;
      shown_.clear();
      utf8_->show_utf8(name, shown_);
      const std::size_t size = shown_.size();
      // More than its room holds (many replacements).
      if (size > kMaxNameFileBytes) {
        whole_.push_back(&record);
        continue;
      }
      put_name(record, i, shown_);
    } else {
      shown_.clear();
      utf8_->show(name, shown_);
      // Never longer than the name once in GBK; the cut only guards that.
      put_name(record, i, std::string_view(shown_).substr(0, kMaxNameBytes));
    }
  }
  if (!whole_.empty()) next_whole_at_ = reinterpret_cast<std::uintptr_t>(whole_[0]);
}

char* ConsoleNames::put_from_whole(char* p, const LineLayout& layout, const student& s) {
  // A record that makes no line (out of a band) is passed by.
  const auto at = reinterpret_cast<std::uintptr_t>(&s);
  while (next_whole_ < whole_.size() &&
         reinterpret_cast<std::uintptr_t>(whole_[next_whole_]) < at) {
    ++next_whole_;
  }
  const bool whole = next_whole_ < whole_.size() && whole_[next_whole_] == &s;
  if (whole) ++next_whole_;
  next_whole_at_ = next_whole_ < whole_.size()
                       ? reinterpret_cast<std::uintptr_t>(whole_[next_whole_])
                       : kNoWhole;
  return whole ? put_whole_line(p, layout, s) : ::put_line(p, layout, s);
}

void ConsoleNames::put_name(student& record, std::size_t i, std::string_view shown) {
  // The other tokens still stand for the values; the name is the one shown,
  // in a room that a line can copy a whole field from.
  char* room = shown_names_.data() + i * kShownRoom;
  std::memcpy(room, shown.data(), shown.size());
  record.set_token(student::kName, room, shown.size());
}

char* ConsoleNames::put_whole_line(char* p, const LineLayout& layout, const student& s) {
  auto put = [&p](std::string_view bytes) {
    std::memcpy(p, bytes.data(), bytes.size());
    p += bytes.size();
  };
  if (gbk_to_utf8_) {
    // The GBK line converted whole, as the console converts it.
    char gbk[kMaxLineBytes];
    std::string_view line(gbk, static_cast<std::size_t>(::put_line(gbk, layout, s) - gbk));
    char utf8[encoding::GbkToUtf8::kRoomPerByte * (kMaxLineBytes + 1)];
    put(std::string_view(utf8, static_cast<std::size_t>(gbk_to_utf8_->convert(line, utf8) - utf8)));
    return p;
  }
  // The line without its name, the shown name put where it stands: longer
  // than any width a name is padded to.
  const LineLayout bare{layout.lead, layout.sep, 0};
  // A whole field of nothing, for a canonical line's fixed-size copy.
  static constexpr char kNoName[kNameCapacity] = {};
  student unnamed = s;
  unnamed.set_token(student::kName, kNoName, 0);
  char line[kMaxLineBytes];
  const char* end = ::put_line(line, bare, unnamed);
  shown_.clear();
  utf8_->show_utf8(s.name(), shown_);
  std::size_t num = 0;
  if (s.canonical()) {
    num = s.token(student::kNum).size();
  } else {
    char digits[kMaxIntChars];
    num = static_cast<std::size_t>(put_int(digits, s.num()) - digits);
  }
  const std::size_t at = layout.lead.size() + num + layout.sep.size();
  put(std::string_view(line, at));
  put(shown_);
  put(std::string_view(line + at, static_cast<std::size_t>(end - line) - at));
  return p;
}

std::string ConsoleNames::typed(std::string_view name) {
  if (!utf8_) return std::string(name);
  std::string bytes;
  utf8_->from_console(name, bytes);
  return bytes;
}

NameStatus ConsoleNames::to_store(std::string& name) {
  if (encoding_ == FileEncoding::gbk) return NameStatus::ok;
  std::string bytes;
  if (!utf8_->from_console(name, bytes)) return NameStatus::unsaveable;
  if (!name_fits(encoding_, bytes)) return NameStatus::too_long;
  name = std::move(bytes);
  return NameStatus::ok;
}
