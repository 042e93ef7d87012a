// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <cstring>

char* put_values_line(char* p, const LineLayout& l, const student& s) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  put(l.lead);
  p = put_int(p, s.num());
  put(l.sep);
  std::string_view name = s.name();
  std::size_t size = name.size();
  put(name);
  if (size < l.name_width) {
    std::memset(p, ' ', l.name_width - size);
    p += l.name_width - size;
  }
  put(l.sep);
  p = put_score(p, s.score());
  put(l.sep);
  p = put_int(p, s.time());
  *p++ = '\n';
  return p;
}

void append_line(std::string& out, const LineLayout& layout, const student& s) {
  char line[kMaxLineBytes];
  out.append(line, put_line(line, layout, s));
}
