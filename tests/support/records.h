// Records for tests, made in one expression.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/student.h"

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
