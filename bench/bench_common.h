// Pieces the benchmark's generator and runner must agree on.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

// The last record of every generated grade book. No other record carries this
// number or this name, so finding it means reading the whole file.
inline constexpr int kLastNum = 2000000001;
inline constexpr std::string_view kLastName = "zzlast";

// The UTF-8 byte-order mark, as Notepad writes it.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The UTF-16 little-endian one, as Notepad's "Unicode" writes it.
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

// `text` converted from the encoding `from` to `to` with iconv. With
// `lenient`, a byte that does not convert becomes U+FFFD and the rest goes
// on, as the grade book shows it on a UTF-8 console; otherwise it throws.
inline std::string convert(std::string_view text, const char* from, const char* to,
                           bool lenient = false) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to + " here");
  }
  std::string out;
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  while (in_left > 0) {
    char buf[1 << 14];
    char* out_ptr = buf;
    std::size_t out_left = sizeof buf;
    std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    int err = errno;
    out.append(buf, out_ptr);
    if (rc != static_cast<std::size_t>(-1) || err == E2BIG) continue;
    if (!lenient) {
      iconv_close(cd);
      throw std::runtime_error(std::string("cannot convert to ") + to + ": " +
                               std::string(text.substr(0, 80)) + " (errno " + std::to_string(err) +
                               ")");
    }
    out += "\xEF\xBF\xBD";
    ++in_ptr;
    --in_left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

// UTF-8 text (names, hand-made rows) as the GBK bytes the grade book holds.
// Throws when the text has a character GBK cannot hold.
inline std::string to_gbk(std::string_view utf8) { return convert(utf8, "UTF-8", "GBK"); }

}  // namespace bench
