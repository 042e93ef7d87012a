#include "text/control_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/locale_name.h"

namespace {

using namespace std::string_literals;

// Text for the console up to its first byte that must be replaced: every
// control byte but the tab and the line break of the program's own texts.
TEST(ShownName, ControlBytesAreNotShown) {
  struct Case {
    std::string text;
    std::size_t showable;
  } cases[] = {
      {"", 0},
      {"\t\t\t1001\t\xD5\xC5\xC8\xFD\t85.0\t1\n", 20},
      {"1\t\x1B]0;x\x07", 2},
      {"ab\x7F", 2},
      {"a\0"s, 1},
      {"a\x1A", 1},
      {"a\r", 1},
      {"\x81\x1B", 1},  // a lead byte: no GBK character holds a control byte
      {std::string(100, 'x') + "\x01", 100},
      {std::string(100, '\xA1'), 100},
  };
  for (const Case& c : cases) EXPECT_EQ(showable_prefix(c.text), c.showable) << c.text;
  // Every byte at every place of a block, among neighbours that are allowed.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    for (std::size_t at = 0; at < 40; ++at) {
      std::string text = std::string(at, '\t') + c + std::string(40 - at, '\xFF');
      if (at > 0) text[at / 2] = '\n';
      EXPECT_EQ(showable_prefix(text), is_unshowable(c) ? at : text.size()) << b << " at " << at;
    }
  }
}

TEST(LocaleName, CodesetTakenFromTheName) {
  using platform::Charset;
  struct Case {
    const char* name;
    Charset charset;
  } cases[] = {
      {"en_US.UTF-8", Charset::utf8},
      {"zh_CN.utf8", Charset::utf8},
      {"C.Utf-8", Charset::utf8},
      {"de_DE.UTF-8@euro", Charset::utf8},
      {"zh_CN.GBK", Charset::gbk},
      {"zh_CN.gb2312", Charset::gbk},
      {"zh_CN.GB18030", Charset::gbk},
      {"en_US", Charset::gbk},
      {"", Charset::gbk},
      {"en_US.ISO-8859-1", Charset::gbk},
      {"xx.UTF-16", Charset::gbk},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::charset_of_locale_name(c.name), c.charset) << c.name;
}

}  // namespace
