// The console token reader fed arbitrary bytes, in arbitrary slices, by a
// sequence of reads that the input chooses. Each read is compared with a
// plain model of the reading rules over the same bytes: the same result,
// the same bytes consumed, and so no read that fails to move on.
#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/token_reader.h"
#include "fuzz_support.h"
#include "support/fake_console.h"

namespace {

using namespace std::string_view_literals;

// The longest number token the reader keeps; a longer one is refused whole.
constexpr std::size_t kMaxNumberToken = 64;

bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
unsigned byte(char c) { return static_cast<unsigned char>(c); }

// The rules of the token reader, written out simply over a string.
class Model {
 public:
  explicit Model(std::string_view in) : in_(in) {}

  Read<std::int32_t> read_int() {
    std::string_view t;
    if (!token(t)) return {ReadStatus::end, 0};
    if (t.size() > kMaxNumberToken) return {ReadStatus::bad, 0};
    std::size_t n = t[0] == '+' || t[0] == '-' ? 1 : 0, digits = n;
    while (n < t.size() && digit(t[n])) ++n;
    if (n == digits) return {ReadStatus::bad, 0};
    std::string text(t.substr(0, n));
    errno = 0;
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return {ReadStatus::bad, 0};
    if (n != t.size()) return {ReadStatus::bad, 0};
    return {ReadStatus::ok, static_cast<std::int32_t>(v)};
  }

  Read<float> read_score() {
    std::string_view t;
    if (!token(t)) return {ReadStatus::end, 0};
    if (t.size() > kMaxNumberToken) return {ReadStatus::bad, 0};
    // sign? digits* (. digits*)? with a digit somewhere, then e sign? digits+.
    std::size_t n = t[0] == '+' || t[0] == '-' ? 1 : 0;
    std::size_t int_digits = 0, frac_digits = 0;
    while (n < t.size() && digit(t[n])) ++n, ++int_digits;
    if (n < t.size() && t[n] == '.') {
      std::size_t m = n + 1;
      while (m < t.size() && digit(t[m])) ++m, ++frac_digits;
      if (int_digits + frac_digits > 0) n = m;
    }
    if (int_digits + frac_digits == 0) return {ReadStatus::bad, 0};
    if (n < t.size() && (t[n] == 'e' || t[n] == 'E')) {
      std::size_t m = n + 1;
      if (m < t.size() && (t[m] == '+' || t[m] == '-')) ++m;
      std::size_t exp_digits = m;
      while (m < t.size() && digit(t[m])) ++m;
      if (m > exp_digits) n = m;
    }
    std::string text(t.substr(0, n));
    float v = std::strtof(text.c_str(), nullptr);
    if (std::isinf(v) || n != t.size()) return {ReadStatus::bad, 0};
    return {ReadStatus::ok, v};
  }

  NameRead read_name() {
    std::string_view t;
    if (!token(t)) return {};
    for (char c : t) {
      if (control(c)) return {NameStatus::unsaveable, {}};
    }
    // GBK characters only: ASCII, 0x80, a lead byte and a trail byte.
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (byte(t[i]) <= 0x80) continue;
      if (byte(t[i]) == 0xFF || i + 1 == t.size() || byte(t[i + 1]) < 0x40 ||
          byte(t[i + 1]) == 0x7F || byte(t[i + 1]) == 0xFF) {
        return {NameStatus::unsaveable, {}};
      }
      ++i;
    }
    if (t.size() > 31) return {NameStatus::too_long, {}};
    return {NameStatus::ok, std::string(t)};
  }

  int read_char() {
    return pos_ < in_.size() ? static_cast<unsigned char>(in_[pos_++]) : Console::kEnd;
  }

  bool discard_line() {
    std::size_t nl = in_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? in_.size() : nl + 1;
    return nl != std::string_view::npos;
  }

  std::size_t left() const { return in_.size() - pos_; }

 private:
  // Skips whitespace and takes the token after it; false at the end. The
  // input is cut into characters from where the token would start (a GBK
  // lead byte and a trail byte after it make one); A1 A1 as one character
  // is a full-width space.
  bool token(std::string_view& t) {
    std::size_t start = pos_;
    bool started = false;
    while (pos_ < in_.size()) {
      std::size_t n = 1;
      if (!space(in_[pos_]) && byte(in_[pos_]) >= 0x81 && byte(in_[pos_]) <= 0xFE &&
          pos_ + 1 < in_.size() && byte(in_[pos_ + 1]) >= 0x40 && byte(in_[pos_ + 1]) != 0x7F &&
          byte(in_[pos_ + 1]) != 0xFF) {
        n = 2;
      }
      bool separator =
          space(in_[pos_]) || (n == 2 && byte(in_[pos_]) == 0xA1 && byte(in_[pos_ + 1]) == 0xA1);
      if (separator && started) {
        t = in_.substr(start, pos_ - start);
        // An ASCII space stays for the next read; a full-width one is taken.
        if (n == 2) pos_ += 2;
        return true;
      }
      if (!separator && !started) {
        started = true;
        start = pos_;
      }
      pos_ += n;
    }
    t = in_.substr(start, pos_ - start);
    return started;
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

template <typename T>
void check_same(const Read<T>& got, const Read<T>& want) {
  FUZZ_CHECK(got.status == want.status);
  if (got.status == ReadStatus::ok) {
    FUZZ_CHECK(std::bit_cast<std::uint32_t>(got.value) == std::bit_cast<std::uint32_t>(want.value));
  }
}

// One read of kind `op` on both; false once input is over for both.
bool step(int op, Console& con, Model& model) {
  switch (op) {
    case 0: {
      auto got = read_int(con), want = model.read_int();
      check_same(got, want);
      return got.status != ReadStatus::end;
    }
    case 1: {
      auto got = read_score(con), want = model.read_score();
      check_same(got, want);
      if (got.status == ReadStatus::ok) FUZZ_CHECK(std::isfinite(got.value));
      return got.status != ReadStatus::end;
    }
    case 2: {
      NameRead got = read_name(con), want = model.read_name();
      FUZZ_CHECK(got.status == want.status);
      FUZZ_CHECK(got.value == want.value);
      return got.status != NameStatus::end;
    }
    case 3: {
      int got = read_char(con);
      FUZZ_CHECK(got == model.read_char());
      return got != Console::kEnd;
    }
    default: {
      bool got = discard_line(con);
      FUZZ_CHECK(got == model.discard_line());
      return got;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  std::size_t chunk = fdp.ConsumeIntegralInRange<std::size_t>(1, 64);
  std::string ops = fdp.ConsumeBytesAsString(fdp.ConsumeIntegralInRange<std::size_t>(0, 48));
  std::string input = fdp.ConsumeRemainingBytesAsString();
  FakeConsole con(input, chunk);
  Model model(input);

  for (char op : ops) step(static_cast<unsigned char>(op) % 5, con, model);
  // Then the dialogue's own pattern, a read and then the rest of its line,
  // until input is over: it must end, each round consuming input.
  std::size_t rounds = 0;
  for (int op = 0; step(op % 3, con, model); ++op) {
    if (model.left() > 0) step(4, con, model);
    FUZZ_CHECK(++rounds <= input.size() + 1);
  }
  // Over is over: every kind of read now says so, and nothing is left.
  for (int op = 0; op < 5; ++op) FUZZ_CHECK(!step(op, con, model));
  FUZZ_CHECK(model.left() == 0);
  return 0;
}
