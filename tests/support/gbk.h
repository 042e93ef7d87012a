// Tests write their expected texts in UTF-8; the program speaks GBK. The
// GBK here is iconv's, plus the codes that iconv refuses and that Windows'
// code page 936 maps into the Private Use Area (private_use_of), as the
// program's table holds them.
#pragma once

#include <string>
#include <string_view>

std::string gbk(std::string_view utf8);
std::string utf8(std::string_view gbk_bytes);
// UTF-8 text as UTF-16 bytes in either byte order, without a mark, by iconv.
std::string utf16(std::string_view utf8_text, bool big_endian = false);
// GBK bytes as UTF-8 for a failure message; bytes that do not convert
// are shown as \xNN.
std::string readable(std::string_view gbk_bytes);
// What a UTF-8 console shows for GBK text: U+FFFD for each byte that starts
// no GBK character there and for each control byte.
std::string utf8_console_shows(std::string_view gbk_text);
// What it shows for text already in UTF-8: each control byte as U+FFFD.
std::string utf8_console_shows_utf8(std::string_view utf8_text);

// The code point that code page 936 gives the two-byte code `lead`
// `trail` when iconv refuses it: the user-defined areas AAA1-AFFE,
// F8A1-FEFE and A140-A7A0, then the other codes that iconv refuses, in
// order, take U+E000 on. 0 for any other two bytes.
char16_t private_use_of(unsigned char lead, unsigned char trail);
// The two-byte code of private-use code point `cp` there; 0 when none.
unsigned gbk_of_private_use(char32_t cp);
