// A canonical record's values, read from its tokens when asked for: they
// are the formats' own text, so reading them back gives the values.
#include "records/student.h"

#include "records/number_text.h"

std::int32_t student::num_of_token() const { return scan_int(token(kNum)).value; }

float student::score_of_token() const {
  return scan_float(token(kScore), FloatSyntax::c_library).value;
}

std::int32_t student::time_of_token() const { return scan_int(token(kTime)).value; }
