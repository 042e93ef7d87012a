// Names of a UTF-8 grade book at the console, which the program speaks GBK
// to whatever the console's own encoding: a stored name is shown through
// GBK, a typed one is compared and stored as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "console/encoding.h"

class Utf8Names {
 public:
  // `unshowable` is what the console shows a byte or character by that it
  // cannot or must not show (Console::unshowable). Throws
  // std::runtime_error when the system cannot convert.
  explicit Utf8Names(std::string_view unshowable);

  // Appends the GBK text that shows `name`. A character that GBK cannot
  // hold, a control character (C0 or C1), a bidirectional override or
  // isolate and each byte that is not part of a UTF-8 character are shown
  // as `unshowable`.
  void show(std::string_view name, std::string& out);

  // Appends the UTF-8 form of a typed name (GBK). A byte that is not part
  // of a GBK character is kept as it is, to be compared as a byte; returns
  // false when there was one.
  bool from_console(std::string_view gbk, std::string& out);

 private:
  encoding::Utf8ToGbk to_gbk_;
  encoding::GbkToUtf8 to_utf8_;
  std::string unshowable_;
  std::string marked_;  // a name being shown, with a NUL for each part not to be shown
  std::string piece_;
};
