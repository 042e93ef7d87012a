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

// Converts UTF-8 text (names, hand-made rows) to the GBK bytes the grade book
// holds. Throws when the text has a character GBK cannot hold.
inline std::string to_gbk(std::string_view utf8) {
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert UTF-8 to GBK here");
  }
  // GBK never takes more bytes than UTF-8 for the same text, but leave room.
  std::string out(utf8.size() * 2 + 16, '\0');
  char* in_ptr = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  int err = errno;
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) {
    throw std::runtime_error("cannot convert to GBK: " + std::string(utf8) +
                             " (errno " + std::to_string(err) + ")");
  }
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace bench
