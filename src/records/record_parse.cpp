// A record is read the way fscanf("%d%s%f%ld") reads it: each number is the
// longest prefix of its token that forms one, and what is left of the token
// starts the next field ("12abc" is number 12 and name abc).
#include "records/record_parsers.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "text/byte_scan.h"
#include "records/number_text.h"

namespace {

using byte_scan::bits_set;
using byte_scan::ByteClasses;
using byte_scan::canonical_form;
using byte_scan::classify;
using byte_scan::fits_int32;
using byte_scan::kChunk;
using byte_scan::PaddedView;
using byte_scan::whole_int;
using byte_scan::whole_score;

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && is_file_space(s[i])) ++i;
  return i;
}

// The end of the token at `i`, looking at no more than `limit` + 1 bytes:
// more than `limit` is all a caller needs to know of a longer one.
std::size_t token_end(std::string_view s, std::size_t i, std::size_t limit) {
  std::size_t stop = i + std::min(s.size() - i, limit + 1);
  while (i < stop && !is_file_space(s[i])) ++i;
  return i;
}

// A canonical record's line copies each token in a piece of up to
// kNameCapacity bytes from its start.
static_assert(kNameCapacity <= byte_scan::kPadding);
// Bytes classified in one call, so that the offsets stay small and hot.
constexpr std::size_t kMaxChunks = 64;

// The band of a score written as "%.1f" writes it, from its `whole` digits
// before the point. The float nearest such a score (at most six
// significant digits) lies at or above its whole part and below the next
// integer, so the whole part decides every bound as band_of does.
std::uint8_t canonical_band(const char* s, unsigned whole) {
  unsigned two = static_cast<unsigned>(s[0] - '0') * 10 + static_cast<unsigned>(s[1] - '0');
  unsigned at_least = whole >= 3 ? 100 : whole == 2 ? two : 0;
  return static_cast<std::uint8_t>((at_least < 90) + (at_least < 80) + (at_least < 60));
}

// The bytes of field `f` of the record whose token edges are `e`.
unsigned token_size(const std::uint16_t* e, unsigned f) {
  return static_cast<unsigned>(e[2 * f + 1] - e[2 * f]);
}

// The record whose token edges are `e` in `body`, its tokens not all in
// the formats' own form: its values converted, or false when the fast
// reader cannot read it. Out of the loop, so that the common record keeps
// its registers.
[[gnu::noinline]] bool read_values(PaddedView body, const std::uint16_t* e, bool find_canonical,
                                   student& rec) {
  auto size = [e](unsigned f) { return token_size(e, f); };
  std::int32_t num = 0;
  float score = 0;
  std::int32_t time = 0;
  bool num_plain = false;
  bool score_plain = false;
  bool time_plain = false;
  if (!whole_int(body.from(e[0]), size(0), num, num_plain) || size(1) > kMaxNameBytes ||
      !whole_score(body.from(e[4]), size(2), score, score_plain) ||
      !whole_int(body.from(e[6]), size(3), time, time_plain)) {
    return false;
  }
  rec.set_values(num, score, time);
  // Its own text after all, which a line may copy.
  if (find_canonical & num_plain & score_plain & time_plain) rec.set_canonical(rec.band());
  return true;
}

}  // namespace

std::size_t parse_plain_records(std::string_view text, student* out, std::size_t max,
                                std::size_t& used, bool find_canonical) {
  used = 0;
  // Its last bytes are left to the general reader: what reading a token
  // may look at past the bytes classified.
  const PaddedView body = PaddedView::within(text);
  if (body.size() < kChunk) return 0;
  std::size_t chunks = std::min(body.size() / kChunk, kMaxChunks);

  // Where whitespace turns into a token and back, in order: a token's
  // start, its end, the next one's start... The byte before `text` counts
  // as whitespace: a record starts there or after whitespace. And which
  // bytes are digits, a chunk of none after the last.
  std::uint16_t edges[kMaxChunks * kChunk + 8];
  std::uint64_t digits[kMaxChunks + 1];
  std::size_t n_edges = 0;
  std::uint64_t before = 1;
  std::size_t k = 0;
  for (; k < chunks; ++k) {
    ByteClasses c = classify(body.data() + k * kChunk);
    // A NUL always stops reading, and only the general reader says where.
    if (c.nul != 0) break;
    digits[k] = c.digit;
    std::uint64_t edge = c.space ^ ((c.space << 1) | before);
    before = c.space >> 63;
    // Eight at a time whether or not there are as many, so that the loop
    // ends on a count rather than on each chunk's own number of edges.
    std::size_t count = bits_set(edge);
    for (std::uint16_t* p = edges + n_edges; edge != 0; p += 8) {
      for (unsigned j = 0; j < 8; ++j) {
        p[j] = static_cast<std::uint16_t>(k * kChunk + std::countr_zero(edge));
        edge &= edge - 1;
      }
    }
    n_edges += count;
  }
  digits[k] = 0;

  const char* t = text.data();
  std::size_t n = 0;
  for (std::size_t i = 0; i + 8 <= n_edges && n < max; i += 8, ++n) {
    const std::uint16_t* e = edges + i;
    student& rec = out[n];
    auto size = [e](unsigned f) { return token_size(e, f); };
    bool canonical = find_canonical && canonical_form(t, e, digits);
    canonical &= size(1) <= kMaxNameBytes;
    if (canonical) {
      bool num_fits = fits_int32(body.from(e[0]), size(0));
      bool time_fits = fits_int32(body.from(e[6]), size(3));
      canonical = num_fits & time_fits;
    }
    if (canonical) {
      // The common record: its tokens are its values.
      rec.set_canonical(canonical_band(t + e[4], size(2) - 2));
    } else if (!read_values(body, e, find_canonical, rec)) {
      break;
    }
    for (unsigned f = 0; f < 4; ++f) rec.set_token(f, t + e[2 * f], size(f));
    used = e[7];
  }
  return n;
}

std::size_t parse_records(std::string_view buf, bool at_eof, student* out, std::size_t max,
                          std::size_t& used, ParseStatus& stop, FileEncoding encoding) {
  // One record needs no more than a few chunks classified.
  std::size_t n = parse_plain_records(max == 1 ? buf.substr(0, 4 * kChunk) : buf, out, max, used);
  if (n > 0) return n;
  Parsed p = parse_general(buf, at_eof, encoding);
  used = p.used;
  stop = p.status;
  if (p.status != ParseStatus::record) return 0;
  out[0] = p.rec;
  return 1;
}

Parsed parse_general(std::string_view buf, bool at_eof, FileEncoding encoding) {
  Parsed p;
  std::size_t pos = skip_space(buf, 0);
  std::size_t start = pos;
  // Where a field of at most `limit` bytes starts and ends, or the status
  // that stops the record.
  auto field = [&](bool first, std::size_t limit, std::size_t& end) -> ParseStatus {
    pos = skip_space(buf, pos);
    if (pos == buf.size()) {
      if (!at_eof) return ParseStatus::need_more;
      return first ? ParseStatus::end : ParseStatus::unreadable;
    }
    end = token_end(buf, pos, limit);
    if (end - pos > limit) return ParseStatus::unreadable;
    if (end == buf.size() && !at_eof) return ParseStatus::need_more;
    return ParseStatus::record;
  };
  auto stop = [&](ParseStatus s) {
    p.status = s;
    p.used = s == ParseStatus::need_more ? start : 0;
    return p;
  };

  std::size_t end = 0;
  if (auto s = field(true, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  auto num = scan_int(buf.substr(pos, end - pos));
  if (num.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += num.length;

  if (auto s = field(false, name_token_limit(encoding), end); s != ParseStatus::record) {
    return stop(s);
  }
  std::string_view name = buf.substr(pos, end - pos);
  if (!name_fits(encoding, name) || name.find('\0') != std::string_view::npos) {
    return stop(ParseStatus::unreadable);
  }
  pos = end;

  if (auto s = field(false, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  const std::size_t score_at = pos;
  auto score = scan_float(buf.substr(pos, end - pos), FloatSyntax::c_library);
  if (score.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += score.length;

  if (auto s = field(false, kMaxNumberBytes, end); s != ParseStatus::record) return stop(s);
  const std::size_t time_at = pos;
  auto time = scan_int(buf.substr(pos, end - pos));
  if (time.status != ScanStatus::ok) return stop(ParseStatus::unreadable);
  pos += time.length;

  p.status = ParseStatus::record;
  p.rec.set_values(num.value, score.value, time.value);
  p.rec.set_token(student::kNum, buf.data() + start, num.length);
  p.rec.set_token(student::kName, name.data(), name.size());
  p.rec.set_token(student::kScore, buf.data() + score_at, score.length);
  p.rec.set_token(student::kTime, buf.data() + time_at, time.length);
  p.used = pos;
  return p;
}
