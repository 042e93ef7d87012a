// A record is read the way fscanf("%d%s%f%ld") reads it: each number is the
// longest prefix of its token that forms one, and what is left of the token
// starts the next field ("12abc" is number 12 and name abc).
#include "records/record_parse.h"

#include "records/number_text.h"

namespace {

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

std::size_t token_end(std::string_view s, std::size_t i) {
  while (i < s.size() && !is_space(s[i])) ++i;
  return i;
}

}  // namespace

Parsed parse_record(std::string_view buf, bool at_eof) {
  Parsed p;
  std::size_t pos = skip_space(buf, 0);
  std::size_t start = pos;
  // Where a field starts and ends, or the status that stops the record.
  auto field = [&](bool first, std::size_t& end) -> ParseStatus {
    pos = skip_space(buf, pos);
    if (pos == buf.size()) {
      if (!at_eof) return ParseStatus::need_more;
      return first ? ParseStatus::end : ParseStatus::unreadable;
    }
    end = token_end(buf, pos);
    if (end == buf.size() && !at_eof) return ParseStatus::need_more;
    return ParseStatus::record;
  };
  auto stop = [&](ParseStatus s) {
    p.status = s;
    p.used = s == ParseStatus::need_more ? start : 0;
    return p;
  };

  std::size_t end = 0;
  if (auto s = field(true, end); s != ParseStatus::record) return stop(s);
  auto num = scan_int(buf.substr(pos, end - pos));
  if (num.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += num.length;

  if (auto s = field(false, end); s != ParseStatus::record) {
    // A name that is already too long needs no more bytes to be refused.
    if (s == ParseStatus::need_more && buf.size() - pos > kMaxNameBytes) {
      return stop(ParseStatus::unreadable);
    }
    return stop(s);
  }
  std::string_view name = buf.substr(pos, end - pos);
  if (name.size() > kMaxNameBytes || name.find('\0') != std::string_view::npos) {
    return stop(ParseStatus::unreadable);
  }
  pos = end;

  if (auto s = field(false, end); s != ParseStatus::record) return stop(s);
  auto score = scan_float(buf.substr(pos, end - pos), FloatSyntax::c_library);
  if (score.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += score.length;

  if (auto s = field(false, end); s != ParseStatus::record) return stop(s);
  auto time = scan_int(buf.substr(pos, end - pos));
  if (time.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += time.length;

  p.status = ParseStatus::record;
  p.rec.num = num.value;
  p.rec.set_name(name);
  p.rec.score = score.value;
  p.rec.time = time.value;
  p.used = pos;
  return p;
}
