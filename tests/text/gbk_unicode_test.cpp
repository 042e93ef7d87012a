// The table of GBK characters against iconv's GBK, over every two-byte code
// and every code point of the BMP, both ways: the same but for the codes
// that iconv refuses, which are code page 936's private use.
#include "text/gbk_unicode.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <string>

#include "support/gbk.h"

namespace {

std::string code(unsigned c) {
  char s[16];
  std::snprintf(s, sizeof s, c > 0xFF ? "%04X" : "%02X", c);
  return s;
}

// `in` converted whole, as one call of iconv; empty when it refuses any of it.
std::string iconv_whole(iconv_t cd, std::string_view in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t left = in.size();
  char out[16];
  char* dst = out;
  std::size_t room = sizeof out;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return {};
  return std::string(out, dst);
}

TEST(GbkUnicodeTable, EveryTwoByteCodeIsIconvsOrCodePage936sPrivateUse) {
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int private_use = 0;
  for (unsigned lead = 0; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string u = iconv_whole(cd, std::string_view(pair, 2));
      // One character of two bytes, or none.
      char16_t want = u.size() == 2 ? static_cast<char16_t>(static_cast<unsigned char>(u[0]) |
                                                            static_cast<unsigned char>(u[1]) << 8)
                                    : char16_t{0};
      if (want == 0 && lead >= 0x80) want = private_use_of(pair[0], pair[1]);
      if (want >= 0xE000 && want <= 0xF8FF) ++private_use;
      ASSERT_EQ(encoding::gbk_to_unicode(static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)),
                want)
          << code(lead << 8 | trail);
    }
  }
  iconv_close(cd);
  EXPECT_EQ(private_use, 2149);
}

TEST(GbkUnicodeTable, EveryCodePointOfTheBmpIsIconvsOrCodePage936sPrivateUse) {
  iconv_t cd = iconv_open("GBK", "UTF-16LE");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const char wide[] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
    std::string g = iconv_whole(cd, std::string_view(wide, 2));
    unsigned want = g.size() == 1 ? static_cast<unsigned char>(g[0])
                    : g.size() == 2
                        ? static_cast<unsigned char>(g[0]) << 8 | static_cast<unsigned char>(g[1])
                        : 0;
    if (want == 0 && cp != 0) want = gbk_of_private_use(cp);
    ASSERT_EQ(encoding::unicode_to_gbk(cp), want) << "U+" << code(static_cast<unsigned>(cp));
  }
  iconv_close(cd);
  EXPECT_EQ(encoding::unicode_to_gbk(0x10000), 0);
  EXPECT_EQ(encoding::unicode_to_gbk(0x1F600), 0);
}

// Where each area of private use starts and ends, as Windows has them.
TEST(GbkUnicodeTable, PrivateUseAreasInCodePage936sOrder) {
  const struct {
    unsigned gbk;
    char16_t cp;
  } cases[] = {
      {0xAAA1, 0xE000}, {0xAFFE, 0xE233},  // user-defined area 1
      {0xF8A1, 0xE234}, {0xFEFE, 0xE4C5},  // user-defined area 2
      {0xA140, 0xE4C6}, {0xA7A0, 0xE765},  // user-defined area 3
      {0xA2AB, 0xE766}, {0xA6D9, 0xE78D}, {0xD7FA, 0xE810}, {0xFE50, 0xE815}, {0xFEA0, 0xE864},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoding::gbk_to_unicode(static_cast<unsigned char>(c.gbk >> 8),
                                       static_cast<unsigned char>(c.gbk & 0xFF)),
              c.cp)
        << code(c.gbk);
    EXPECT_EQ(encoding::unicode_to_gbk(c.cp), c.gbk) << code(c.gbk);
  }
  EXPECT_EQ(encoding::unicode_to_gbk(0xE865), 0);
  EXPECT_EQ(encoding::unicode_to_gbk(0xF8F5), 0) << "no code page's 0xFF alone";
}

}  // namespace
