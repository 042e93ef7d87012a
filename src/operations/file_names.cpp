#include "operations/file_names.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "console/shown_name.h"

FileNames::FileNames(const FileForm& form) : encoding_(form.encoding) {
  if (encoding_ != FileEncoding::utf8) return;
  try {
    // Marked as a control byte is, so the console shows it the same way.
    utf8_ = std::make_unique<Utf8Names>(std::string_view(&kUnshown, 1));
  } catch (const std::runtime_error&) {
    // A system without the conversion shows and compares the bytes as
    // they are; what it stores must then be ASCII (to_store).
  }
}

void FileNames::show(student* records, RecordText* texts, std::size_t n) {
  if (!utf8_) return;
  std::string shown;
  for (std::size_t i = 0; i < n; ++i) {
    shown.clear();
    utf8_->show(records[i].name_view(), shown);
    // Never longer than the name once in GBK, which the record holds; the
    // cut only guards that.
    records[i].set_name(std::string_view(shown).substr(0, kMaxNameBytes));
    // The other tokens still stand for their values; the name is the one
    // shown, which the record holds with room for a whole-field copy.
    if (texts != nullptr) {
      texts[i].token[1] = records[i].name.data();
      texts[i].size[1] = static_cast<std::uint8_t>(records[i].name_size());
    }
  }
}

std::string FileNames::typed(std::string_view name) {
  if (!utf8_) return std::string(name);
  std::string bytes;
  utf8_->from_console(name, bytes);
  return bytes;
}

NameStatus FileNames::to_store(std::string& name) {
  if (encoding_ != FileEncoding::utf8) return NameStatus::ok;
  std::string bytes;
  if (utf8_) {
    if (!utf8_->from_console(name, bytes)) return NameStatus::unsaveable;
  } else {
    // Without the conversion, only ASCII is the same in both encodings.
    if (std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; })) {
      return NameStatus::unsaveable;
    }
    bytes = name;
  }
  if (!name_fits(encoding_, bytes)) return NameStatus::too_long;
  name = std::move(bytes);
  return NameStatus::ok;
}
