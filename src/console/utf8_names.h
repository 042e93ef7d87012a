// Names of a UTF-8 grade book at the console, which the program speaks GBK
// to whatever the console's own encoding: a stored name is shown through
// GBK, a typed one is compared and stored as UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/encoding.h"

class Utf8Names {
 public:
  // `unshowable` is what a byte or character that must not be shown is
  // written as (kUnshown for the console, which shows it as its
  // replacement). Throws std::runtime_error when the system cannot convert.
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
  // Appends the GBK form of the whole character `c` (code point `cp`), or
  // `unshowable_` when GBK cannot hold it.
  void append_gbk(std::string_view c, std::uint32_t cp, std::string& out);

  encoding::Utf8ToGbk to_gbk_;
  encoding::GbkToUtf8 to_utf8_;
  std::string unshowable_;
  // What the converter made of each character below U+10000, so that it
  // is asked once per character: 0 while not asked; else bit 31, the GBK
  // byte count from bit 24 (0: GBK cannot hold it) and the bytes, the first
  // lowest. Made at the first character that is not ASCII.
  std::unique_ptr<std::uint32_t[]> gbk_of_;
  std::string piece_;
};
