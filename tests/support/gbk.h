// Tests write their expected texts in UTF-8; the program speaks GBK.
#pragma once

#include <string>
#include <string_view>

std::string gbk(std::string_view utf8);
std::string utf8(std::string_view gbk_bytes);
// GBK bytes as UTF-8 for a failure message; bytes that do not convert
// are shown as \xNN.
std::string readable(std::string_view gbk_bytes);
