#include "operations/console_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/control_bytes.h"

namespace {

// Stands before a name shown in GBK among UTF-8 lines: a byte that no
// UTF-8 text holds.
constexpr char kGbkFollows = '\xFF';

// Points the name's token of `text`, if any, at the record's name.
void take_name(RecordText* text, const student& record) {
  if (text == nullptr) return;
  text->token[1] = record.name.data();
  text->size[1] = static_cast<std::uint8_t>(record.name_size());
}

}  // namespace

ConsoleNames::ConsoleNames(const FileForm& form, Console& con) : con_(con), encoding_(form.encoding) {
  if (encoding_ != FileEncoding::gbk) {
    // Marked as a control byte is, so the console shows it the same way.
    utf8_ = std::make_unique<Utf8BookNames>(std::string_view(&kUnshown, 1),
                                        encoding_ == FileEncoding::utf16);
    in_utf8_ = con.speaks_utf8();
  } else if (con.speaks_utf8()) {
    gbk_to_utf8_ = std::make_unique<encoding::GbkToUtf8>();
    in_utf8_ = true;
  }
}

void ConsoleNames::show(student* records, RecordText* texts, std::size_t n) {
  if (!utf8_ && !in_utf8_) return;
  for (std::size_t i = 0; i < n; ++i) {
    student& record = records[i];
    RecordText* text = texts != nullptr ? texts + i : nullptr;
    std::string_view name = record.name_view();
    if (gbk_to_utf8_) {
      // Control bytes go as they are: the console shows them as it would.
      if (std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) continue;
      // A canonical record's score is its token, never "inf" or "nan",
      // and the record does not hold its value.
      if ((text == nullptr || !text->canonical) && !std::isfinite(record.score)) {
        // "inf" or "nan" may follow the name at once (look-up, band
        // report), and its letter can end a character that the name's last
        // byte starts: converted with the rest of its line, as the console
        // converts a line in GBK.
        put_gbk(record, text);
        continue;
      }
      char utf8[encoding::GbkToUtf8::kRoomPerByte * (kMaxNameFileBytes + 1)];
      char* end = gbk_to_utf8_->convert(name, utf8);
      put_utf8(record, text, std::string_view(utf8, static_cast<std::size_t>(end - utf8)));
    } else if (in_utf8_) {
      // Most names are shown as they are, and stay where they are.
      if (utf8_->shown_as_is(name) == name.size()) continue;
      shown_.clear();
      utf8_->show_utf8(name, shown_);
      shown_.resize(shown_.size() + kNameCapacity);  // a whole field's bytes
      put_utf8(record, text, std::string_view(shown_).substr(0, shown_.size() - kNameCapacity));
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
}

void ConsoleNames::put_utf8(student& record, RecordText* text, std::string_view shown) {
  if (shown.size() > kMaxNameFileBytes) {
    // More than the record holds (many euro signs).
    put_gbk(record, text);
    return;
  }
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

void ConsoleNames::put_gbk(student& record, RecordText* text) {
  // The name's GBK text, marked for write() to convert as the console would.
  std::string gbk(1, kGbkFollows);
  if (utf8_) {
    utf8_->show(record.name_view(), gbk);
  } else {
    gbk += record.name_view();
  }
  record.set_name(std::string_view(gbk).substr(0, 1 + kMaxNameBytes));
  gbk_shown_ = true;
  take_name(text, record);
}

std::string ConsoleNames::text(std::string_view gbk) {
  return in_utf8_ ? con_.encoded(gbk) : std::string(gbk);
}

void ConsoleNames::write(std::string_view lines) {
  if (!in_utf8_) {
    con_.write(lines);
    return;
  }
  // A name in GBK is converted with the rest of its line, which is ASCII.
  for (std::size_t at; gbk_shown_ && (at = lines.find(kGbkFollows)) != std::string_view::npos;) {
    con_.write_encoded(lines.substr(0, at));
    std::size_t end = std::min(lines.find('\n', at), lines.size() - 1) + 1;
    con_.write(lines.substr(at + 1, end - at - 1));
    lines.remove_prefix(end);
  }
  con_.write_encoded(lines);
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
