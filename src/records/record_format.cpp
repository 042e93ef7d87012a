// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <cstring>

namespace {

// put_values_line, and with kCopyOwn put_own_tokens_line.
template <bool kCopyOwn>
char* put_fields(char* p, const LineLayout& l, const student& s) {
  // A lead or a separator is a few bytes.
  auto put = [&p](std::string_view text) {
    for (char c : text) *p++ = c;
  };
  // A token that is its value's own text has readable bytes for a
  // fixed-size piece, the end of which the next field writes over.
  auto own = [&p, &s](unsigned f) {
    if (!kCopyOwn || !s.own_text(f)) return false;
    std::memcpy(p, s.token(f).data(), 16);
    p += s.token(f).size();
    return true;
  };
  put(l.lead);
  if (!own(student::kNum)) p = put_int(p, s.num());
  put(l.sep);
  std::string_view name = s.name();
  std::size_t size = name.size();
  std::memcpy(p, name.data(), size);
  p += size;
  if (size < l.name_width) {
    std::memset(p, ' ', l.name_width - size);
    p += l.name_width - size;
  }
  put(l.sep);
  if (!own(student::kScore)) p = put_score(p, s.score());
  put(l.sep);
  if (!own(student::kTime)) p = put_int(p, s.time());
  *p++ = '\n';
  return p;
}

}  // namespace

char* put_values_line(char* p, const LineLayout& l, const student& s) {
  return put_fields<false>(p, l, s);
}

char* put_own_tokens_line(char* p, const LineLayout& l, const student& s) {
  return put_fields<true>(p, l, s);
}

void append_line(std::string& out, const LineLayout& layout, const student& s) {
  char line[kMaxLineBytes];
  out.append(line, put_line(line, layout, s));
}
