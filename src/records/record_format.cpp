// Line formats of a record, built from the number formats so that every
// line shows a score exactly as printf's "%.1f" would.
#include "records/record_format.h"

#include <string_view>

#include "records/number_text.h"

namespace {

// num, name, score and time with `sep` between them, after `lead`.
void append_fields(std::string& out, const student& s, std::string_view lead,
                   std::string_view sep, std::size_t name_width) {
  out += lead;
  append_int(out, s.num);
  out += sep;
  std::string_view name = s.name_view();
  out += name;
  if (name.size() < name_width) out.append(name_width - name.size(), ' ');
  out += sep;
  append_score(out, s.score);
  out += sep;
  append_int(out, s.time);
  out += '\n';
}

}  // namespace

void append_out_txt_line(std::string& out, const student& s) { append_fields(out, s, "", "  ", 4); }
void append_out_dat_line(std::string& out, const student& s) { append_fields(out, s, "", "  ", 0); }
void append_listing_line(std::string& out, const student& s) {
  append_fields(out, s, "\t\t\t", "\t", 0);
}
void append_lookup_line(std::string& out, const student& s) { append_fields(out, s, "", "", 0); }
void append_band_line(std::string& out, const student& s) { append_fields(out, s, "\t\t\t", "", 0); }
