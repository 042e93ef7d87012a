/*
 * Converts between a Windows code page and UTF-16. Each direction calls the Win32 function twice,
 * first without a buffer to learn the length, then into a string of that size; a failed first call
 * gives an empty string.
 */
#include "console/code_page_windows.h"

#include <limits>

namespace {

// The Win32 functions take int lengths; the texts here are never that long.
int length_of(std::size_t n) {
  return n > static_cast<std::size_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(n);
}

}  // namespace

std::wstring to_utf16(std::string_view bytes, UINT code_page, DWORD flags) {
  if (bytes.empty()) return {};
  int in = length_of(bytes.size());
  int n = MultiByteToWideChar(code_page, flags, bytes.data(), in, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(code_page, flags, bytes.data(), in, out.data(), n);
  return out;
}

std::string from_utf16(std::wstring_view text, UINT code_page, bool* lossy) {
  if (text.empty()) return {};
  int in = length_of(text.size());
  // UTF-8 knows no default character and takes no flag for it.
  const bool utf8 = code_page == CP_UTF8;
  // Without this flag a character missing from the code page could become a lookalike and leave
  // used_default FALSE.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL used_default = FALSE;
  BOOL* used = utf8 || lossy == nullptr ? nullptr : &used_default;
  int n = WideCharToMultiByte(code_page, flags, text.data(), in, nullptr, 0, nullptr, used);
  if (n <= 0) {
    if (lossy != nullptr) *lossy = true;
    return {};
  }
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, flags, text.data(), in, out.data(), n, nullptr, nullptr);
  // The measuring call has set used_default already; it stays FALSE for UTF-8, and empty text
  // returns earlier with *lossy untouched.
  if (lossy != nullptr) *lossy = used_default != FALSE;
  return out;
}
