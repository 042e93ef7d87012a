// Which encoding out.txt is in, and what a name may be in each. A grade
// book is GBK, as the program writes it, unless an editor saved it as
// UTF-8 (Notepad's default) or as UTF-16 (Notepad's "Unicode", a
// spreadsheet's "Unicode Text"); each file keeps its encoding, and only
// what is shown and compared is converted.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/student.h"

// utf16: a UTF-16 file, whose records are read from its UTF-8 (see
// text/utf16_text.h) as those of a UTF-8 file are.
enum class FileEncoding { gbk, utf8, utf16 };

struct FileForm {
  FileEncoding encoding = FileEncoding::gbk;
  // Whether the file starts with a byte-order mark, which is no part of any
  // record (a UTF-16 file always does).
  bool bom = false;
  // A UTF-16 file's byte order.
  bool big_endian = false;
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The byte-order mark that a file of `form` starts with; empty for none.
constexpr std::string_view file_mark(const FileForm& form) {
  if (!form.bom) return {};
  if (form.encoding != FileEncoding::utf16) return kUtf8Bom;
  return form.big_endian ? kUtf16BeBom : kUtf16LeBom;
}
// The start of the file that decides its encoding.
inline constexpr std::size_t kEncodingProbeBytes = 64 * 1024;

// The encoding of a file that starts with `start`: all of the file when
// `whole`, otherwise at least kEncodingProbeBytes of it. UTF-16 when it
// starts with the mark of either byte order (no GBK text can). UTF-8 when it
// starts with the byte-order mark, or when its first kEncodingProbeBytes,
// less a character cut by their end, are well-formed UTF-8, hold at least
// one CJK ideograph (U+3400 to U+4DBF, U+4E00 to U+9FFF), and hold more
// ideographs, CJK punctuation (U+3000 to U+303F), kana (U+3040 to U+30FF)
// and full-width forms (U+FF00 to U+FFEF) than other characters from
// U+0800 up. Anything else, an empty or ASCII-only file included, is GBK.
FileForm detect_file_form(std::string_view start, bool whole);

// The bytes of a name in a UTF-8 file once in GBK: one for ASCII and for
// the euro sign, two for any other character (GBK's own are two bytes, and
// one that GBK cannot hold counts as two), one for each byte that is not
// part of a UTF-8 character. With `surrogates` (a UTF-16 file's names),
// an unpaired surrogate carried as starts_with_surrogate describes is one
// character that GBK cannot hold.
std::size_t gbk_length(std::string_view utf8_name, bool surrogates = false);

// The longest name token a file of this encoding can hold: 31 bytes of
// GBK, or 62 of UTF-8 (31 characters of two GBK bytes, at most four bytes
// each), a UTF-16 file's once decoded.
constexpr std::size_t name_token_limit(FileEncoding e) {
  return e == FileEncoding::gbk ? kMaxNameBytes : kMaxNameFileBytes;
}
// Whether `name` (no whitespace) is one that a file of this encoding holds:
// at most 31 bytes once in GBK, within the token limit.
bool name_fits(FileEncoding e, std::string_view name);
// The spaces that follow `name` in an out.txt line: as many as the name
// would get in a GBK file, so that the columns line up.
std::size_t name_padding(FileEncoding e, std::string_view name);
