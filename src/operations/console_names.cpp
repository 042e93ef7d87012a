#include "operations/console_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/control_bytes.h"
#include "records/number_text.h"

namespace {

// Points the name's token of `text`, if any, at the record's name.
void take_name(RecordText* text, const student& record) {
  if (text == nullptr) return;
  text->token[1] = record.name.data();
  text->size[1] = static_cast<std::uint8_t>(record.name_size());
}

}  // namespace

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

void ConsoleNames::show(student* records, RecordText* texts, std::size_t n) {
  whole_.clear();
  next_whole_ = 0;
  next_whole_at_ = kNoWhole;
  if (!converts_) return;
  // One loop for the batch, each name in its body, as a listing is long.
  for (std::size_t i = 0; i < n; ++i) {
    student& record = records[i];
    RecordText* text = texts != nullptr ? texts + i : nullptr;
    std::string_view name = record.name_view();
    if (gbk_to_utf8_) {
      // Control bytes go as they are: the console shows them as it would.
      if (std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) continue;
      // A canonical record's score is its token, never "inf" or "nan",
      // and the record does not hold its value. "inf" or "nan" may follow
      // the name at once (look-up, band report), and its letter can end a
      // character that the name's last byte starts: converted with the rest
      // of its line, as the console converts a line in GBK.
      if ((text == nullptr || !text->canonical) && !std::isfinite(record.score)) {
        whole_.push_back(&record);
        continue;
      }
      char utf8[encoding::GbkToUtf8::kRoomPerByte * (kMaxNameFileBytes + 1)];
      char* end = gbk_to_utf8_->convert(name, utf8);
      std::string_view shown(utf8, static_cast<std::size_t>(end - utf8));
      // More than the record holds (many euro signs).
      if (shown.size() > kMaxNameFileBytes) {
        whole_.push_back(&record);
        continue;
      }
      put_name(record, text, shown);
    } else if (in_utf8_) {
      // Most names are shown as they are, and stay where they are.
      if (utf8_->shown_as_is(name) == name.size()) continue;
      shown_.clear();
      utf8_->show_utf8(name, shown_);
      const std::size_t size = shown_.size();
      // More than the record holds (many replacements).
      if (size > kMaxNameFileBytes) {
        whole_.push_back(&record);
        continue;
      }
      shown_.resize(size + kNameCapacity);  // a whole field's bytes
      put_name(record, text, std::string_view(shown_).substr(0, size));
    } else {
      shown_.clear();
      utf8_->show(name, shown_);
      // Never longer than the name once in GBK, which the record holds; the
      // cut only guards that.
      record.set_name(std::string_view(shown_).substr(0, kMaxNameBytes));
      // The other tokens still stand for their values; the name is the one
      // shown, which the record holds with room for a whole-field copy.
      take_name(text, record);
    }
  }
  if (!whole_.empty()) next_whole_at_ = reinterpret_cast<std::uintptr_t>(whole_[0]);
}

char* ConsoleNames::put_from_whole(char* p, const LineLayout& layout, const student& s,
                                   const RecordText* t) {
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
  return whole ? put_whole_line(p, layout, s, t) : ::put_line(p, layout, s, t);
}

void ConsoleNames::put_name(student& record, RecordText* text, std::string_view shown) {
  if (shown.size() <= kMaxNameBytes) {
    // What the line copies, at once: `shown` has a whole field's bytes.
    record.set_name_from(shown.data(), shown.size());
  } else {
    record.set_name(shown);
  }
  // Copied from the record with the rest of its line, whose other tokens
  // still stand for its values (a canonical record's are not converted).
  take_name(text, record);
}

char* ConsoleNames::put_whole_line(char* p, const LineLayout& layout, const student& s,
                                   const RecordText* t) {
  auto put = [&p](std::string_view bytes) {
    std::memcpy(p, bytes.data(), bytes.size());
    p += bytes.size();
  };
  if (gbk_to_utf8_) {
    // The GBK line converted whole, as the console converts it.
    char gbk[kMaxLineBytes];
    std::string_view line(gbk, static_cast<std::size_t>(::put_line(gbk, layout, s, t) - gbk));
    char utf8[encoding::GbkToUtf8::kRoomPerByte * (kMaxLineBytes + 1)];
    put(std::string_view(utf8, static_cast<std::size_t>(gbk_to_utf8_->convert(line, utf8) - utf8)));
    return p;
  }
  // The line without its name, the shown name put where it stands: longer
  // than any width a name is padded to.
  const LineLayout bare{layout.lead, layout.sep, 0};
  student unnamed = s;
  unnamed.set_name(std::string_view("", 0));
  RecordText unnamed_text;
  if (t != nullptr) {
    unnamed_text = *t;
    unnamed_text.size[1] = 0;
  }
  char line[kMaxLineBytes];
  const char* end = ::put_line(line, bare, unnamed, t != nullptr ? &unnamed_text : nullptr);
  shown_.clear();
  utf8_->show_utf8(s.name_view(), shown_);
  std::size_t num = 0;
  if (t != nullptr && t->canonical) {
    num = t->size[0];
  } else {
    char digits[kMaxIntChars];
    num = static_cast<std::size_t>(put_int(digits, s.num) - digits);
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
