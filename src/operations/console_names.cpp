#include "operations/console_names.h"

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

char* ConsoleNames::put_converted_line(char* p, const LineLayout& layout, const student& s) {
  const std::string_view name = s.name();
  if (gbk_to_utf8_) {
    // A score of "inf" or "nan" may follow the name at once (look-up, band
    // report), and its letter can end a character that the name's last
    // byte starts: converted with the rest of its line, as the console
    // converts a line in GBK. No other byte that follows a name ends a
    // character.
    char gbk[kMaxLineBytes];
    std::string_view line(gbk, static_cast<std::size_t>(::put_line(gbk, layout, s) - gbk));
    return gbk_to_utf8_->convert(line, p);
  }
  auto put_shown = [this](char* q) {
    std::memcpy(q, shown_.data(), shown_.size());
    return q + shown_.size();
  };
  if (in_utf8_) {
    shown_.clear();
    utf8_->show_utf8(name, shown_);
    return put_line_named(p, layout, s, put_shown);
  }
  shown_.clear();
  utf8_->show(name, shown_);
  // Never longer than the name once in GBK; the cut only guards that.
  if (shown_.size() > kMaxNameBytes) shown_.resize(kMaxNameBytes);
  return put_line_named(p, layout, s, put_shown);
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
