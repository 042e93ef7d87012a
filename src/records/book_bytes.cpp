#include "records/book_bytes.h"

#include "text/line_breaks.h"
#include "text/utf16_text.h"

std::string_view stored_text(std::string_view text, const FileForm& form, std::string& room,
                             std::string_view line_break) {
  if (line_break != "\n") {
    std::string lines = with_line_break(text, line_break);
    if (form.encoding != FileEncoding::utf16) {
      room = std::move(lines);
      return room;
    }
    room.clear();
    append_utf16(lines, form.big_endian, room);
    return room;
  }
  if (form.encoding != FileEncoding::utf16) return text;
  room.clear();
  append_utf16(text, form.big_endian, room);
  return room;
}

std::string appended_bytes(std::string_view line, const FileForm& form, std::string_view mark,
                           std::uint64_t size, std::optional<std::string_view> last,
                           std::string_view line_break) {
  const bool holds_no_line = size <= file_mark(form).size();
  std::string text;
  if (!holds_no_line && last != stored_line_break(form)) text += '\n';
  text += line;
  std::string room;
  std::string bytes(size == 0 ? mark : std::string_view());
  bytes += stored_text(text, form, room, line_break);
  return bytes;
}

bool append_record(AppendFile& file, std::string_view line, const FileForm& form,
                   std::string_view mark) {
  std::optional<std::uint64_t> size = file.size();
  if (!size) return false;
  std::optional<std::string> last = file.last_bytes(stored_line_break(form).size());
  std::optional<std::string_view> end;
  if (last) end = *last;
  if (!file.append(appended_bytes(line, form, mark, *size, end))) {
    // Leave no fragment behind. Should the cut fail too, the failure is
    // told all the same. Without a lock (a file system that refuses them)
    // the bytes after `size` may be another run's record, synced: then
    // nothing is cut, and a part of this one may stay.
    if (file.locked()) file.truncate_to(*size);
    return false;
  }
  return true;
}
