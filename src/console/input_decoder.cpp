#include "console/input_decoder.h"

#include <algorithm>

#include "records/file_encoding.h"
#include "records/number_text.h"
#include "text/gbk_unicode.h"

namespace {

constexpr std::string_view kMarks[] = {kUtf8Bom, kUtf16LeBom, kUtf16BeBom};

bool is_high(char c) { return static_cast<unsigned char>(c) > 0x7F; }

// The rule for UTF-8 mirrored, for an answer that did not pass it at a
// UTF-8 console: GBK bytes of Chinese text are mostly GB2312's characters
// (lead bytes A1 to A9 for punctuation and full-width forms, B0 to F7 for
// ideographs, trail bytes A1 to FE), while the bytes of a UTF-8 character
// that the rule refused (an emoji, a letter of another script) read as GBK
// mostly fall elsewhere. Well-formed GBK, at least one ideograph, and more
// of these than of other characters; a pair cut by the end of what is
// looked at (`whole` false) is left out.
bool reads_as_gbk_chinese(std::string_view answer, bool whole) {
  std::size_t ideographs = 0, chinese = 0, other = 0;
  for (std::size_t i = 0; i < answer.size();) {
    const int c = static_cast<unsigned char>(answer[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c == encoding::kGbkEuro) {
      ++other;
      ++i;
      continue;
    }
    if (!encoding::is_gbk_lead(c)) return false;
    if (i + 1 == answer.size()) {
      if (whole) return false;
      break;
    }
    const int t = static_cast<unsigned char>(answer[i + 1]);
    if (!encoding::is_gbk_trail(t)) return false;
    const bool ideograph = t >= 0xA1 && c >= 0xB0 && c <= 0xF7;
    const bool punctuation = t >= 0xA1 && c >= 0xA1 && c <= 0xA9;
    ideographs += ideograph;
    ++(ideograph || punctuation ? chinese : other);
    i += 2;
  }
  return ideographs >= 1 && chinese > other;
}

}  // namespace

InputDecoder::InputDecoder(Source source)
    : mode_(source == Source::gbk    ? Mode::gbk
            : source == Source::utf8 ? Mode::utf8
                                     : Mode::start),
      at_utf8_console_(source == Source::saved_at_utf8) {}

InputDecoder::~InputDecoder() = default;

void InputDecoder::feed(std::string_view raw, std::string& out) {
  switch (mode_) {
    case Mode::start: {
      kept_.append(raw);
      for (std::string_view mark : kMarks) {
        // The start of a mark: only the next byte can tell.
        if (kept_.size() < mark.size() && mark.starts_with(kept_)) return;
      }
      std::string start = std::move(kept_);
      kept_.clear();
      std::string_view rest = start;
      mode_ = Mode::undecided;
      if (rest.starts_with(kUtf8Bom)) {
        mode_ = Mode::utf8;
        rest.remove_prefix(kUtf8Bom.size());
      } else if (rest.starts_with(kUtf16LeBom) || rest.starts_with(kUtf16BeBom)) {
        mode_ = Mode::utf16;
        from_utf16_ = std::make_unique<Utf16Decoder>(rest.starts_with(kUtf16BeBom));
        rest.remove_prefix(kUtf16LeBom.size());
      }
      feed(rest, out);
      return;
    }
    case Mode::undecided: {
      // ASCII is the same in every encoding that has no mark.
      auto high = std::find_if(raw.begin(), raw.end(), is_high);
      std::size_t ascii = static_cast<std::size_t>(high - raw.begin());
      out.append(raw.substr(0, ascii));
      if (ascii == raw.size()) return;
      mode_ = Mode::held;
      raw.remove_prefix(ascii);
      [[fallthrough]];
    }
    case Mode::held: {
      std::size_t looked = kept_.size();
      kept_.append(raw);
      bool ended =
          std::any_of(kept_.begin() + static_cast<std::ptrdiff_t>(looked), kept_.end(), is_space);
      if (ended || kept_.size() >= kEncodingProbeBytes) decide(ended, out);
      return;
    }
    default:
      convert(raw, false, out);
  }
}

void InputDecoder::finish(std::string& out) {
  if (mode_ == Mode::start) {
    // Too short for a mark: no mark.
    std::string start = std::move(kept_);
    kept_.clear();
    mode_ = Mode::undecided;
    feed(start, out);
  }
  if (mode_ == Mode::held) decide(true, out);
  if (mode_ == Mode::undecided) return;
  // No bytes, at a place (the decoders copy from it, if only none).
  convert(std::string_view(kept_.data(), 0), true, out);
}

void InputDecoder::decide(bool whole, std::string& out) {
  std::string_view held = kept_;
  std::string_view answer =
      held.substr(0, std::find_if(held.begin(), held.end(), is_space) - held.begin());
  const bool utf8 =
      detect_file_form(answer, whole).encoding == FileEncoding::utf8 ||
      (at_utf8_console_ && !reads_as_gbk_chinese(answer.substr(0, kEncodingProbeBytes),
                                                 whole && answer.size() <= kEncodingProbeBytes));
  mode_ = utf8 ? Mode::utf8 : Mode::gbk;
  std::string all = std::move(kept_);
  kept_.clear();
  convert(all, false, out);
}

void InputDecoder::convert(std::string_view raw, bool last, std::string& out) {
  if (mode_ == Mode::gbk) {
    out.append(raw);
    return;
  }
  if (mode_ == Mode::utf16) {
    utf8_.resize(Utf16Decoder::room(raw.size()));
    char* end = from_utf16_->decode(raw, last, utf8_.data());
    raw = std::string_view(utf8_.data(), static_cast<std::size_t>(end - utf8_.data()));
  }
  from_utf8_.feed(raw, out);
  if (last) from_utf8_.finish(out);
}
