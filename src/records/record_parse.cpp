// A record is read the way fscanf("%d%s%f%ld") reads it: each number is the
// longest prefix of its token that forms one, and what is left of the token
// starts the next field ("12abc" is number 12 and name abc).
#include "records/record_parsers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "text/byte_scan.h"
#include "records/number_text.h"

namespace {

using byte_scan::ByteClasses;
using byte_scan::classify;
using byte_scan::below_int32_high;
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
// A record read from one window of whitespace flags ends this many bytes
// after the window's start at most: the top byte of the window's edges is
// set, so that each of a record's eight edges is found without a test.
constexpr unsigned kWindowEdges = 56;
constexpr std::uint64_t kWindowTop = ~std::uint64_t{0} << kWindowEdges;

// The flags of the bytes from `at` on, of which the first 57 at least are
// theirs: one load from the flags of the chunks stored byte after byte
// (the first byte's lowest), with eight bytes readable at `at` / 8.
std::uint64_t flags_at(const unsigned char* flags, std::size_t at) {
  return byte_scan::load8(flags + at / 8) >> (at % 8);
}

// Stores `w`, a chunk's flags, at `p`, its lowest byte first.
void store_flags(unsigned char* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(p, &w, sizeof w);
}

// The first classified byte from `i` on (`limit` when none) that is
// whitespace, or that is not.
std::size_t next_of(const std::uint64_t* space, std::size_t i, std::size_t limit, bool is_space) {
  while (i < limit) {
    std::uint64_t w = (is_space ? space[i / kChunk] : ~space[i / kChunk]) >> (i % kChunk);
    if (w != 0) return std::min(limit, i + static_cast<std::size_t>(std::countr_zero(w)));
    i = (i / kChunk + 1) * kChunk;
  }
  return limit;
}

// The edges of the record at the start of a window whose token bytes are
// `token_bytes`: a token's start, its end, the next one's start...
void window_edges(std::uint64_t token_bytes, unsigned* e) {
  std::uint64_t edges = (token_bytes ^ (token_bytes << 1)) | kWindowTop;
  for (unsigned j = 0; j < 8; ++j) {
    e[j] = static_cast<unsigned>(std::countr_zero(edges));
    edges &= edges - 1;
  }
}

// The record whose tokens' edges from `at` are `e`, its tokens not all in
// the formats' own form as far as one look tells: its values converted and
// its tokens set, or false when the fast reader cannot read it.
bool read_values(PaddedView at, const unsigned* e, student& rec) {
  auto size = [e](unsigned f) { return static_cast<std::size_t>(e[2 * f + 1] - e[2 * f]); };
  std::int32_t num = 0;
  float score = 0;
  std::int32_t time = 0;
  bool num_plain = false;
  bool score_plain = false;
  bool time_plain = false;
  if (!whole_int(at.from(e[0]), size(0), num, num_plain) || size(1) > kMaxNameBytes ||
      !whole_score(at.from(e[4]), size(2), score, score_plain) ||
      !whole_int(at.from(e[6]), size(3), time, time_plain)) {
    return false;
  }
  rec.set_values(num, score, time);
  // Its own text after all, which a line may copy, or some of it.
  rec.set_own_text(num_plain, score_plain, time_plain);
  for (unsigned f = 0; f < 4; ++f) rec.set_token(f, at.data() + e[2 * f], size(f));
  return true;
}

// Whether the `n` bytes at `s`, flagged from bit `at` on in `digits`, are
// an integer as "%d" writes it: 1 to 10 digits, no leading zero, below
// "21474836" in the first eight of ten.
bool own_int(const char* s, unsigned n, std::uint64_t digits, unsigned at) {
  const std::uint64_t bits = ((std::uint64_t{1} << n) - 1) << at;
  return (digits & bits) == bits && n - 1 < 10 && (*s != '0' || n == 1) &&
         (n < 10 || below_int32_high(s));
}

// read_values of the record at the start of `at`, within a window whose
// token bytes are `token_bytes` and digits `digits`; most such records
// have only a score of more decimals than "%.1f" writes, which is all that
// is converted then. Out of the loop, so that the common record keeps its
// edges in registers.
[[gnu::noinline]] bool read_window_values(PaddedView at, std::uint64_t token_bytes,
                                          std::uint64_t digits, student& rec) {
  unsigned e[8];
  window_edges(token_bytes, e);
  const char* r = at.data();
  float score = 0;
  bool score_plain = false;
  if (own_int(r + e[0], e[1] - e[0], digits, e[0]) &&
      own_int(r + e[6], e[7] - e[6], digits, e[6]) && e[3] - e[2] <= kMaxNameBytes &&
      whole_score(at.from(e[4]), e[5] - e[4], score, score_plain)) {
    rec.set_score(score, score_plain);
    for (unsigned f = 0; f < 4; ++f) rec.set_token(f, r + e[2 * f], e[2 * f + 1] - e[2 * f]);
    return true;
  }
  return read_values(at, e, rec);
}

// The record at `pos`, wider than a window or ending near `limit`, the
// bytes classified: read as read_values reads it, with its edges found one
// by one. Returns its size, or 0 when the fast reader cannot read it.
[[gnu::noinline]] std::size_t read_wide(PaddedView body, const std::uint64_t* space,
                                        std::size_t pos, std::size_t limit, student& rec) {
  unsigned e[8];
  std::size_t i = pos;
  for (unsigned j = 0; j < 8; ++j) {
    i = next_of(space, i, limit, j % 2 == 1);
    if (i == limit) return 0;
    e[j] = static_cast<unsigned>(i - pos);
  }
  return read_values(body.from(pos), e, rec) ? e[7] : 0;
}

}  // namespace

std::size_t parse_plain_records(PaddedView body, student* out, std::size_t max, std::size_t& used) {
  used = 0;
  if (body.size() < kChunk) return 0;
  const std::size_t chunks = std::min(body.size() / kChunk, kMaxChunks);

  // One sweep: which bytes are whitespace and which are digits, a chunk
  // of neither after the last, and whether a name may hold a byte the
  // console must not get.
  std::uint64_t space[kMaxChunks + 1];
  unsigned char space_bytes[8 * (kMaxChunks + 1)];
  unsigned char digit_bytes[8 * (kMaxChunks + 1)];
  std::uint64_t control = 0;
  std::size_t k = 0;
  for (; k < chunks; ++k) {
    const char* chunk = body.data() + k * kChunk;
    ByteClasses c = classify(chunk);
    if (c.odd != 0) [[unlikely]] {
      // A NUL always stops reading, and only the general reader says where.
      if (std::memchr(chunk, '\0', kChunk) != nullptr) break;
      control = 1;
    }
    space[k] = c.space;
    store_flags(space_bytes + 8 * k, c.space);
    store_flags(digit_bytes + 8 * k, c.digit);
  }
  space[k] = 0;
  store_flags(space_bytes + 8 * k, 0);
  store_flags(digit_bytes + 8 * k, 0);
  const std::size_t limit = k * kChunk;

  // Record by record, each from the window of flags where the last one
  // ended: the byte before `text` counts as whitespace, as does the one
  // after the last record's time.
  const char* t = body.data();
  std::size_t pos = 0;
  std::size_t n = 0;
  for (; n < max && pos < limit; ++n) {
    const std::uint64_t token_bytes = ~flags_at(space_bytes, pos);
    // Where whitespace turns into a token and back.
    std::uint64_t edges = (token_bytes ^ (token_bytes << 1)) | kWindowTop;
    unsigned e[8];
    for (unsigned& edge : e) {
      edge = static_cast<unsigned>(__builtin_ctzll(edges));
      edges &= edges - 1;
    }
    student& rec = out[n];
    if ((e[7] >= kWindowEdges) | (pos + e[7] >= limit)) [[unlikely]] {
      // Wider than a window, or ending near the bytes classified.
      const std::size_t size = read_wide(body, space, pos, limit, rec);
      if (size == 0 || pos + size >= limit) break;
      pos += size;
      used = pos;
      continue;
    }
    const char* r = t + pos;
    const unsigned num = e[1] - e[0];
    const unsigned name = e[3] - e[2];
    const unsigned score = e[5] - e[4];
    const unsigned time = e[7] - e[6];
    // Every byte of the number, the score and the time a digit, but the
    // score's point; each without a leading zero, the two integers below
    // "21474836" in their first eight of ten digits (the few others are
    // read_values').
    const std::uint64_t name_bytes = (std::uint64_t{1} << e[3]) - (std::uint64_t{1} << e[2]);
    const std::uint64_t want = ((token_bytes & ((std::uint64_t{1} << e[7]) - 1)) ^ name_bytes) &
                               ~(std::uint64_t{1} << (e[5] - 2));
    // Tested one after another: a record fails one at most, rarely.
    const std::uint64_t digits = flags_at(digit_bytes, pos);
    if (((digits & want) == want) && num - 1 < 10 && time - 1 < 10 &&
        score - 3 < 5 && name <= kMaxNameBytes && r[e[5] - 2] == '.' &&
        (r[e[0]] != '0' || num == 1) && (r[e[6]] != '0' || time == 1) &&
        (r[e[4]] != '0' || score == 3) && (num < 10 || below_int32_high(r + e[0])) &&
        (time < 10 || below_int32_high(r + e[6]))) [[likely]] {
      // The common record: its tokens are its values.
      rec.set_canonical();
      for (unsigned f = 0; f < 4; ++f) rec.set_token(f, r + e[2 * f], e[2 * f + 1] - e[2 * f]);
    } else if (!read_window_values(body.from(pos), token_bytes, digits, rec)) {
      break;
    }
    pos += e[7];
    used = pos;
  }
  // Rare: a control byte, which a name may hold.
  if (control != 0) {
    for (std::size_t i = 0; i < n; ++i) out[i].find_control_in_name();
  }
  return n;
}

std::size_t parse_records(PaddedView buf, bool at_eof, student* out, std::size_t max,
                          std::size_t& used, ParseStatus& stop, FileEncoding encoding) {
  // One record needs no more than a few chunks classified.
  std::size_t n = parse_plain_records(max == 1 ? buf.first(4 * kChunk) : buf, out, max, used);
  if (n > 0) return n;
  Parsed p = parse_general(buf.text(), at_eof, encoding);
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
  p.rec.find_control_in_name();
  p.used = pos;
  return p;
}
