// Tests write their expected texts in UTF-8; the program speaks GBK.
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
// What a UTF-8 console shows for GBK text, by iconv: U+FFFD for each byte
// that starts no GBK character there and for each control byte.
std::string utf8_console_shows(std::string_view gbk_text);
// What it shows for text already in UTF-8: each control byte as U+FFFD.
std::string utf8_console_shows_utf8(std::string_view utf8_text);
