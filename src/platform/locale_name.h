// The character set that a locale's name asks for, for a locale that is
// not installed (LC_ALL=en_US.UTF-8 in a container or over SSH): the name
// still says what the user's terminal speaks.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace platform {

// The codeset of a name such as "language_TERRITORY.codeset@modifier":
// UTF-8 for "UTF-8" or "utf8" in any case; GBK for "GBK", "GB2312",
// "GB18030", and for any other name, GBK being the program's own.
inline Charset charset_of_locale_name(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return Charset::gbk;
  std::string_view codeset = name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  auto same = [codeset](std::string_view word) {
    if (codeset.size() != word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char c = codeset[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != word[i]) return false;
    }
    return true;
  };
  return same("UTF-8") || same("UTF8") ? Charset::utf8 : Charset::gbk;
}

}  // namespace platform
