// A record is read the way fscanf("%d%s%f%ld") reads it: each number is the
// longest prefix of its token that forms one, and what is left of the token
// starts the next field ("12abc" is number 12 and name abc).
#include "records/record_parse.h"

#include <cstdint>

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

// The common record, "digits name digits.digit digits" with plain
// separators, read in one pass. Anything unusual (a sign before a score,
// an exponent, a token that ends where the buffer does, an overflow) is
// left to the general reader, which gives the same answer the slow way.
bool parse_plain(std::string_view buf, bool at_eof, Parsed& p) {
  const char* c = buf.data();
  const char* end = c + buf.size();
  auto skip = [&] {
    while (c != end && is_space(*c)) ++c;
    return c != end;
  };
  // An integer that a separator follows in the buffer (or the file's end, for the last field).
  auto integer = [&](std::int32_t& out, bool last) {
    bool negative = c != end && *c == '-';
    if (negative) ++c;
    const char* digits = c;
    std::int64_t v = 0;
    while (c != end && static_cast<unsigned char>(*c - '0') < 10 && c - digits < 10) {
      v = v * 10 + (*c++ - '0');
    }
    if (c == digits) return false;
    if (c == end ? !(last && at_eof) : !is_space(*c)) return false;
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  };
  if (!skip() || !integer(p.rec.num, false) || !skip()) return false;
  const char* name = c;
  while (c != end && !is_space(*c) && *c != '\0' &&
         c - name <= static_cast<std::ptrdiff_t>(kMaxNameBytes))
    ++c;
  if (c == end || !is_space(*c) || c - name > static_cast<std::ptrdiff_t>(kMaxNameBytes))
    return false;
  p.rec.set_name(std::string_view(name, static_cast<std::size_t>(c - name)));
  if (!skip()) return false;
  // Up to 7 digits fit a float exactly, and so does 10 to the power of the
  // fraction's length: one correctly rounded division is the nearest float.
  static constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
  std::int32_t mantissa = 0;
  int digits = 0, fraction = 0;
  while (c != end && static_cast<unsigned char>(*c - '0') < 10 && digits < 8) {
    mantissa = mantissa * 10 + (*c++ - '0');
    ++digits;
  }
  if (digits == 0) return false;
  if (c != end && *c == '.') {
    ++c;
    while (c != end && static_cast<unsigned char>(*c - '0') < 10 && digits < 8) {
      mantissa = mantissa * 10 + (*c++ - '0');
      ++digits;
      ++fraction;
    }
  }
  if (digits > 7 || c == end || !is_space(*c)) return false;
  p.rec.score = static_cast<float>(mantissa) / kPow10[fraction];
  if (!skip() || !integer(p.rec.time, true)) return false;
  p.status = ParseStatus::record;
  p.used = static_cast<std::size_t>(c - buf.data());
  return true;
}

}  // namespace

Parsed parse_record(std::string_view buf, bool at_eof) {
  Parsed p;
  if (parse_plain(buf, at_eof, p)) return p;
  p = Parsed();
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
