#include "records/book_bytes.h"

#include <algorithm>
#include <utility>

#include "text/line_breaks.h"
#include "text/utf16_text.h"

std::string_view stored_text(std::string_view text, const FileForm& form, std::string& room,
                             std::string_view line_break) {
  if (line_break != "\n") {
    room = with_line_break(text, line_break);
    text = room;
  }
  if (form.encoding != FileEncoding::utf16) return text;
  std::string units;
  append_utf16(text, form.big_endian, units);
  room = std::move(units);
  return room;
}

namespace {

// The break that `bytes`, some of a file of `form`, end with: CR LF, LF, or
// empty for none.
std::string_view break_at_end(std::string_view bytes, const FileForm& form) {
  if (bytes.ends_with(stored_crlf(form))) return "\r\n";
  if (bytes.ends_with(stored_line_break(form))) return "\n";
  return {};
}

// The book's bytes up to and including its first line break (as many of
// them as a CR LF has), read through `file`; nullopt when it has none or
// cannot be read. Read only for a book whose last line has no break.
std::optional<std::string> first_line_of(const AppendFile& file, const FileForm& form) {
  std::optional<InputFile> in = file.read_back();
  if (!in) return std::nullopt;
  const std::string_view lf = stored_line_break(form);
  const std::size_t keep = stored_crlf(form).size();
  std::string seen;  // the last bytes read, up to `keep` of them, and a block
  std::string block(std::size_t{1} << 16, '\0');
  std::uint64_t at = 0;  // offset of seen[0] in the book
  while (std::size_t got = in->read(block.data(), block.size())) {
    seen.append(block, 0, got);
    // A UTF-16 break starts at an even offset of the book.
    for (std::size_t i = 0; i + lf.size() <= seen.size(); ++i) {
      if ((at + i) % lf.size() != 0 || seen.compare(i, lf.size(), lf) != 0) continue;
      std::size_t end = i + lf.size();
      return seen.substr(end > keep ? end - keep : 0, end > keep ? keep : end);
    }
    std::size_t drop = seen.size() > keep ? seen.size() - keep : 0;
    seen.erase(0, drop);
    at += drop;
  }
  return std::nullopt;
}

}  // namespace

std::string appended_bytes(std::string_view line, const FileForm& form, std::string_view mark,
                           std::uint64_t size, std::optional<std::string_view> last,
                           std::optional<std::string_view> first_line,
                           std::string_view line_break) {
  const bool holds_no_line = size <= file_mark(form).size();
  std::string_view last_break = last ? break_at_end(*last, form) : std::string_view();
  std::string_view first_break = first_line ? break_at_end(*first_line, form) : std::string_view();
  std::string_view book_break = line_break;
  if (!holds_no_line && !last_break.empty()) {
    book_break = last_break;
  } else if (!holds_no_line && last && !first_break.empty()) {
    book_break = first_break;
  }
  std::string text;
  if (!holds_no_line && last_break.empty()) text += '\n';
  text += line;
  std::string room;
  std::string bytes(size == 0 ? mark : std::string_view());
  bytes += stored_text(text, form, room, book_break);
  return bytes;
}

bool append_record(AppendFile& file, std::string_view line, const FileForm& form,
                   std::string_view mark) {
  std::optional<std::uint64_t> size = file.size();
  if (!size) return false;
  std::optional<std::string> last = file.last_bytes(
      static_cast<std::size_t>(std::min<std::uint64_t>(*size, stored_crlf(form).size())));
  std::optional<std::string_view> end;
  if (last) end = *last;
  std::optional<std::string> first;
  if (last && *size > file_mark(form).size() && break_at_end(*last, form).empty()) {
    first = first_line_of(file, form);
  }
  std::optional<std::string_view> first_end;
  if (first) first_end = *first;
  if (!file.append(appended_bytes(line, form, mark, *size, end, first_end))) {
    // Leave no fragment behind. Should the cut fail too, the failure is
    // told all the same. Without a lock (a file system that refuses them)
    // the bytes after `size` may be another run's record, synced: then
    // nothing is cut, and a part of this one may stay.
    if (file.locked()) file.truncate_to(*size);
    return false;
  }
  return true;
}
