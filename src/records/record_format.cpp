// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <cstring>

namespace {

// The record's values formatted, with the layout's separators.
char* put_fields(char* p, const student& s, const LineLayout& l) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  put(l.lead);
  p = put_int(p, s.num);
  put(l.sep);
  // The whole field at once; what follows the name is written over.
  std::size_t size = s.name_size();
  std::memcpy(p, s.name.data(), s.name.size());
  p += size;
  if (size < l.name_width) {
    std::memset(p, ' ', l.name_width - size);
    p += l.name_width - size;
  }
  put(l.sep);
  p = put_score(p, s.score);
  put(l.sep);
  p = put_int(p, s.time);
  *p++ = '\n';
  return p;
}

// The same line from the record's own tokens, which stand for its values
// exactly. Each is copied in one fixed-size piece, the end of which the
// next field writes over.
char* put_tokens(char* p, const RecordText& t, const LineLayout& l) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  auto copy = [&p, &t](unsigned f, std::size_t piece) {
    std::memcpy(p, t.token[f], piece);
    p += t.size[f];
  };
  put(l.lead);
  copy(0, 16);
  put(l.sep);
  copy(1, kNameCapacity);
  if (t.size[1] < l.name_width) {
    std::memset(p, ' ', l.name_width - t.size[1]);
    p += l.name_width - t.size[1];
  }
  put(l.sep);
  copy(2, 16);
  put(l.sep);
  copy(3, 16);
  *p++ = '\n';
  return p;
}

// A line of values, the name's whole field included, stays within
// kMaxLineBytes.
static_assert(3 + kMaxIntChars + 2 + sizeof(student{}.name) <= kMaxLineBytes);

// A canonical line, pieces included, stays within kMaxLineBytes: its
// longest field ends 11 + 2 + 31 + 2 + 8 + 2 bytes after the lead, and
// the time's piece takes 16 more.
static_assert(3 + 11 + 2 + 31 + 2 + 8 + 2 + 16 <= kMaxLineBytes);

}  // namespace

char* put_line(char* p, const LineLayout& layout, const student& s, const RecordText* t) {
  return t != nullptr && t->canonical ? put_tokens(p, *t, layout) : put_fields(p, s, layout);
}

void append_line(std::string& out, const LineLayout& layout, const student& s) {
  char line[kMaxLineBytes];
  out.append(line, put_line(line, layout, s));
}
