/*
 * Feeds a byte string to WriteFile piece by piece until none is left or a call fails.
 */
#include "platform/text_mode_windows.h"

#include <algorithm>
#include <cstddef>

bool write_all(HANDLE h, std::string_view bytes) {
  constexpr std::size_t kMaxChunk = 1 << 30;  // WriteFile takes a DWORD count
  while (!bytes.empty()) {
    DWORD n = 0;
    DWORD want = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    // Success with zero bytes written also fails, since retrying could loop forever.
    if (!WriteFile(h, bytes.data(), want, &n, nullptr) || n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}
