// Records for tests, made in one expression.
#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/student.h"
#include "support/loaded_book.h"

// `name` must fit and hold no NUL, as for student::set_name.
inline student make_student(std::int32_t num, std::string_view name, float score,
                            std::int32_t time) {
  student s;
  s.num = num;
  s.set_name(name);
  s.score = score;
  s.time = time;
  return s;
}

// The number a canonical number token (RecordText::canonical) stands for:
// its "%d" text read back.
inline std::int32_t number_of_token(std::string_view token) {
  std::int32_t n = 0;
  std::from_chars(token.data(), token.data() + token.size(), n);
  return n;
}

// Every record of `list`, each read again from its text.
inline std::vector<student> records_of(const LoadedBook& list) {
  std::vector<student> out;
  for (std::size_t i = 0; i < list.k(); ++i) out.push_back(list.record(i));
  return out;
}
