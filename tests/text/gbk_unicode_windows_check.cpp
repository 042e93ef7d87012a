// The table of GBK characters against Windows' own code page 936, built by
// the Windows build and run under Wine by the tests: MultiByteToWideChar
// over every two-byte code and every lone byte, WideCharToMultiByte
// (WC_NO_BEST_FIT_CHARS) over every code point of the BMP. Prints each
// difference and ends with status 1 when there is one.
#include <windows.h>

#include <cstdio>

#include "text/gbk_unicode.h"

namespace {

constexpr UINT kGbkCodePage = 936;

// Code page 936 takes the byte 0xFF alone for U+F8F5 and back (Wine only
// the way back): a code the program has never taken, as glibc's GBK has not.
constexpr unsigned char kLoneFf = 0xFF;
constexpr wchar_t kLoneFfPoint = 0xF8F5;

int differences = 0;

void differ(const char* what, unsigned code, unsigned table, unsigned windows) {
  if (++differences <= 50) {
    std::printf("%s%04X: the table says %04X, Windows %04X\n", what, code, table, windows);
  }
}

// The one character that `bytes` make in code page 936; 0 when they make
// none or more.
unsigned windows_character(const char* bytes, int n) {
  wchar_t wide[4];
  int got = MultiByteToWideChar(kGbkCodePage, MB_ERR_INVALID_CHARS, bytes, n, wide, 4);
  return got == 1 ? wide[0] : 0;
}

}  // namespace

int main() {
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    const char one[] = {static_cast<char>(lead)};
    unsigned table = lead == encoding::kGbkEuro ? encoding::kEuroSign : 0;
    unsigned windows = lead == kLoneFf ? 0 : windows_character(one, 1);
    if (table != windows) differ("byte ", lead, table, windows);
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      table = encoding::gbk_to_unicode(static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(trail));
      windows = windows_character(pair, 2);
      if (table != windows) differ("code ", lead << 8 | trail, table, windows);
    }
  }
  int private_use = 0;
  for (unsigned cp = 1; cp <= 0xFFFF; ++cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == kLoneFfPoint) continue;
    const wchar_t wide[] = {static_cast<wchar_t>(cp)};
    char bytes[8];
    BOOL defaulted = FALSE;
    int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, 1, bytes, sizeof bytes,
                                nullptr, &defaulted);
    unsigned windows = 0;
    if (n == 1 && !defaulted) windows = static_cast<unsigned char>(bytes[0]);
    if (n == 2 && !defaulted) {
      windows = static_cast<unsigned char>(bytes[0]) << 8 | static_cast<unsigned char>(bytes[1]);
    }
    unsigned table = encoding::unicode_to_gbk(cp);
    if (table != windows) differ("U+", cp, table, windows);
    private_use += cp >= 0xE000 && cp <= 0xF8FF && table != 0;
  }
  if (private_use != 2149) {
    std::printf("%d code points of the Private Use Area, not 2149\n", private_use);
    ++differences;
  }
  std::printf("%d differences from code page 936\n", differences);
  return differences == 0 ? 0 : 1;
}
