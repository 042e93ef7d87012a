// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <cstring>
#include <string_view>

namespace {

// num, name, score and time with `sep` between them, after `lead`.
inline char* put_fields(char* p, const student& s, std::string_view lead, std::string_view sep,
                        std::size_t name_width) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  put(lead);
  p = put_int(p, s.num);
  put(sep);
  // The whole field at once; what follows the name is written over.
  std::size_t size = s.name_size();
  if (s.name_held()) {
    std::memcpy(p, s.name.data(), kNameCapacity);
  } else {
    std::memcpy(p, s.name_view().data(), size);
  }
  p += size;
  if (size < name_width) {
    std::memset(p, ' ', name_width - size);
    p += name_width - size;
  }
  put(sep);
  p = put_score(p, s.score);
  put(sep);
  p = put_int(p, s.time);
  *p++ = '\n';
  return p;
}

// The same line from the record's own tokens, which stand for its values
// exactly. Each is copied in one fixed-size piece, the end of which the
// next field writes over.
inline char* put_tokens(char* p, const RecordText& t, std::string_view lead, std::string_view sep,
                        std::size_t name_width) {
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  auto copy = [&p, &t](unsigned f, std::size_t piece) {
    std::memcpy(p, t.token[f], piece);
    p += t.size[f];
  };
  put(lead);
  copy(0, 16);
  put(sep);
  copy(1, kNameCapacity);
  if (t.size[1] < name_width) {
    std::memset(p, ' ', name_width - t.size[1]);
    p += name_width - t.size[1];
  }
  put(sep);
  copy(2, 16);
  put(sep);
  copy(3, 16);
  *p++ = '\n';
  return p;
}

// A canonical line, pieces included, stays within kMaxLineBytes: its
// longest field ends 11 + 2 + 31 + 2 + 8 + 2 bytes after the lead, and
// the time's piece takes 16 more.
static_assert(3 + 11 + 2 + 31 + 2 + 8 + 2 + 16 <= kMaxLineBytes);

inline char* put_either(char* p, const student& s, const RecordText& t, std::string_view lead,
                        std::string_view sep, std::size_t name_width) {
  return t.canonical ? put_tokens(p, t, lead, sep, name_width)
                     : put_fields(p, s, lead, sep, name_width);
}

void append_with(std::string& out, const student& s, char* (*put_line)(char*, const student&)) {
  char line[kMaxLineBytes];
  out.append(line, put_line(line, s));
}

}  // namespace

char* put_out_txt_line(char* p, const student& s) { return put_fields(p, s, "", "  ", 4); }
char* put_out_dat_line(char* p, const student& s) { return put_fields(p, s, "", "  ", 0); }
char* put_listing_line(char* p, const student& s) { return put_fields(p, s, "\t\t\t", "\t", 0); }
char* put_lookup_line(char* p, const student& s) { return put_fields(p, s, "", "", 0); }
char* put_band_line(char* p, const student& s) { return put_fields(p, s, "\t\t\t", "", 0); }

void append_out_txt_line(std::string& out, const student& s) {
  append_with(out, s, put_out_txt_line);
}
void append_out_txt_line_in(std::string& out, const student& s, FileEncoding encoding) {
  char line[kMaxLineBytes];
  std::size_t width = s.name_size() + name_padding(encoding, s.name_view());
  out.append(line, put_fields(line, s, "", "  ", width));
}
void append_out_dat_line(std::string& out, const student& s) {
  append_with(out, s, put_out_dat_line);
}
void append_listing_line(std::string& out, const student& s) {
  append_with(out, s, put_listing_line);
}
void append_lookup_line(std::string& out, const student& s) {
  append_with(out, s, put_lookup_line);
}
void append_band_line(std::string& out, const student& s) { append_with(out, s, put_band_line); }

char* put_out_dat_line(char* p, const student& s, const RecordText& t) {
  return put_either(p, s, t, "", "  ", 0);
}
char* put_listing_line(char* p, const student& s, const RecordText& t) {
  return put_either(p, s, t, "\t\t\t", "\t", 0);
}
char* put_lookup_line(char* p, const student& s, const RecordText& t) {
  return put_either(p, s, t, "", "", 0);
}
char* put_band_line(char* p, const student& s, const RecordText& t) {
  return put_either(p, s, t, "\t\t\t", "", 0);
}
