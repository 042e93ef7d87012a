// Records for tests, made in one expression.
#pragma once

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

// Every record of `list`, each read again from its text.
inline std::vector<student> records_of(const LoadedBook& list) {
  std::vector<student> out;
  for (std::size_t i = 0; i < list.k(); ++i) out.push_back(list.record(i));
  return out;
}
