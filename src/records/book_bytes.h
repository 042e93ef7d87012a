// How the program's text becomes a grade book's bytes, on every system: in
// the book's encoding (UTF-16 for a UTF-16 book), with the system's line
// break or the book's own, and how one record is added to the end of a
// book. The bytes are
// handed to the file as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "records/file_encoding.h"

// The bytes that end a file of `form` whose last line ends in a line break
// (either break, LF or CR LF, ends in them).
constexpr std::string_view stored_line_break(const FileForm& form) {
  using namespace std::string_view_literals;
  if (form.encoding != FileEncoding::utf16) return "\n"sv;
  return form.big_endian ? "\0\n"sv : "\n\0"sv;
}

// The bytes that hold `text` (the program's text, its lines ending in
// '\n') in a file of `form` on a system whose line break is `line_break`:
// `text` itself, or made in `room`. The breaks are made before the text is
// encoded: UTF-16's CR LF is two characters, not two bytes.
std::string_view stored_text(std::string_view text, const FileForm& form, std::string& room,
                             std::string_view line_break = file_line_break());

// The bytes that end a line in a file of `form` with CR LF.
constexpr std::string_view stored_crlf(const FileForm& form) {
  using namespace std::string_view_literals;
  if (form.encoding != FileEncoding::utf16) return "\r\n"sv;
  return form.big_endian ? "\0\r\0\n"sv : "\r\0\n\0"sv;
}

// The bytes that add `line` (one record's, ending in '\n') to a book of
// `form` of `size` bytes, whose last bytes, as many as stored_crlf(form)
// has or the whole book when shorter, are `last` (nullopt when they cannot
// be read: they may be anything). A line break comes first unless the
// book's last line ends in one or it holds no line yet (no more than its
// mark): an empty line separates records as well as a break does. A book
// of no bytes gets `mark` (bytes as they are) first.
// The record's breaks are the book's, so that its endings never mix: the
// break its last line ends with; when that line has none, the one that
// ends `first_line` (the book's bytes up to and including its first line
// break; nullopt when it has none or it cannot be read); else, as for a
// book that holds no line yet or whose end cannot be read, `line_break`.
std::string appended_bytes(std::string_view line, const FileForm& form, std::string_view mark,
                           std::uint64_t size, std::optional<std::string_view> last,
                           std::optional<std::string_view> first_line = std::nullopt,
                           std::string_view line_break = file_line_break());

// Adds `line` to `file` under the exclusive lock, which the caller holds,
// as appended_bytes says. The line is on the disk before this returns; on
// failure the file is cut back to its size before the write (the lock keeps
// that size ours) and false is returned. Where the file system refuses
// locks nothing shows which bytes are ours, so then nothing is cut.
bool append_record(AppendFile& file, std::string_view line, const FileForm& form = {},
                   std::string_view mark = {});
