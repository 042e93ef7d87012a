// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <cstring>
#include <string_view>

#include "records/number_text.h"

namespace {

// num, name, score and time with `sep` between them, after `lead`, built
// in place and appended at once.
void append_fields(std::string& out, const student& s, std::string_view lead, std::string_view sep,
                   std::size_t name_width) {
  char line[3 + 3 * 2 + kMaxIntChars * 2 + kNameCapacity + kMaxScoreChars + 1];
  char* p = line;
  auto put = [&p](std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    p += text.size();
  };
  put(lead);
  p = put_int(p, s.num);
  put(sep);
  std::string_view name = s.name_view();
  put(name);
  for (std::size_t n = name.size(); n < name_width; ++n) *p++ = ' ';
  put(sep);
  p = put_score(p, s.score);
  put(sep);
  p = put_int(p, s.time);
  *p++ = '\n';
  out.append(line, p);
}

}  // namespace

void append_out_txt_line(std::string& out, const student& s) { append_fields(out, s, "", "  ", 4); }
void append_out_dat_line(std::string& out, const student& s) { append_fields(out, s, "", "  ", 0); }
void append_listing_line(std::string& out, const student& s) {
  append_fields(out, s, "\t\t\t", "\t", 0);
}
void append_lookup_line(std::string& out, const student& s) { append_fields(out, s, "", "", 0); }
void append_band_line(std::string& out, const student& s) {
  append_fields(out, s, "\t\t\t", "", 0);
}
