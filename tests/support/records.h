// Records for tests, made in one expression.
#pragma once

#include <charconv>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "records/record_parse.h"
#include "records/student.h"
#include "support/loaded_book.h"

// A copy of `name` that lives as long as the test program, for records
// that view their names.
inline std::string_view kept_name(std::string_view name) {
  static std::mutex guard;
  static std::deque<std::string> names;
  std::lock_guard<std::mutex> lock(guard);
  return names.emplace_back(name);
}

// `name` must fit and hold no NUL (student::of_values); the record views a
// copy of it that is never freed.
inline student make_student(std::int32_t num, std::string_view name, float score,
                            std::int32_t time) {
  return student::of_values(num, kept_name(name), score, time);
}

// The number a canonical number token (student::canonical) stands for:
// its "%d" text read back.
inline std::int32_t number_of_token(std::string_view token) {
  std::int32_t n = 0;
  std::from_chars(token.data(), token.data() + token.size(), n);
  return n;
}

// Every record of `list`, viewing the list's copies of its tokens.
inline std::vector<student> records_of(const LoadedBook& list) {
  std::vector<student> out;
  for (std::size_t i = 0; i < list.k(); ++i) out.push_back(list.record(i));
  return out;
}

// `text` with each run of whitespace made wider than the fast reader's
// window of flags: the same records, which it then finds edge by edge and
// converts, whatever the form of their tokens.
inline std::string widened(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (is_file_space(text[i]) && (i + 1 == text.size() || !is_file_space(text[i + 1]))) {
      out.append(60, ' ');
    }
  }
  return out;
}
