// The out.txt reader fed an arbitrary file. The file is parsed whole, then
// again as a stream cut into slices of several sizes, and read through
// RecordReader from a real file: every way must give
// the same records and stop in the same way, every record must consume
// bytes, and a record the program writes must read back as the same line.
// The file's encoding is decided from its start, as the reader decides it,
// and a UTF-16 file is parsed from its UTF-8, decoded at once.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "records/file_encoding.h"
#include "records/number_text.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "records/record_reader.h"
#include "text/utf16_text.h"
#include "support/loaded_book.h"

namespace {

bool same(const student& a, const student& b) {
  return a.num() == b.num() && a.name() == b.name() && a.time() == b.time() &&
         std::bit_cast<std::uint32_t>(a.score()) == std::bit_cast<std::uint32_t>(b.score());
}

struct Whole {
  std::vector<student> records;
  ParseStatus last = ParseStatus::end;  // end or unreadable
};

Whole parse_whole(std::string_view file, FileEncoding enc) {
  Whole w;
  std::size_t pos = 0;
  while (true) {
    Parsed p = parse_general(file.substr(pos), true, enc);
    FUZZ_CHECK(p.status != ParseStatus::need_more);
    if (p.status != ParseStatus::record) {
      w.last = p.status;
      return w;
    }
    FUZZ_CHECK(p.used > 0 && p.used <= file.size() - pos);
    std::string_view name = p.rec.name();
    FUZZ_CHECK(!name.empty() && name_fits(enc, name));
    for (char c : name) FUZZ_CHECK(!is_file_space(c));
    // What the program writes for this record reads back as itself.
    std::string line;
    append_line(line, out_txt_layout(enc, p.rec.name()), p.rec);
    Parsed again = parse_general(line, true, enc);
    FUZZ_CHECK(again.status == ParseStatus::record && again.used == line.size() - 1);
    std::string line_again;
    append_line(line_again, out_txt_layout(enc, again.rec.name()), again.rec);
    FUZZ_CHECK(line_again == line);
    w.records.push_back(p.rec);
    pos += p.used;
  }
}

// The file handed over `chunk` bytes at a time, as a block reader sees it:
// a record read from a prefix is the one read from the whole file.
void check_stream(std::string_view file, FileEncoding enc, std::size_t chunk, const Whole& w) {
  std::string window;
  std::size_t fed = 0, index = 0;
  bool eof = false;
  while (true) {
    Parsed p = parse_general(window, eof, enc);
    switch (p.status) {
      case ParseStatus::record:
        FUZZ_CHECK(index < w.records.size() && same(p.rec, w.records[index]));
        ++index;
        window.erase(0, p.used);
        break;
      case ParseStatus::need_more:
        FUZZ_CHECK(!eof);
        FUZZ_CHECK(p.used <= window.size());
        for (std::size_t i = 0; i < p.used; ++i) FUZZ_CHECK(is_file_space(window[i]));
        window.erase(0, p.used);
        if (fed == file.size()) {
          eof = true;
        } else {
          std::size_t n = std::min(chunk, file.size() - fed);
          window.append(file.substr(fed, n));
          fed += n;
        }
        break;
      case ParseStatus::end:
      case ParseStatus::unreadable:
        FUZZ_CHECK(p.status == w.last && index == w.records.size());
        // An unreadable record needs no more bytes to be refused, but an
        // end needs all of them.
        if (p.status == ParseStatus::end) FUZZ_CHECK(eof);
        return;
    }
  }
}

void check_file(const std::string& file, const FileForm& form, const Whole& w) {
  write_file("out.txt", file);
  auto reader = RecordReader::open("out.txt");
  FUZZ_CHECK(reader.has_value());
  FUZZ_CHECK(reader->form().encoding == form.encoding && reader->form().bom == form.bom);
  // Odd batch sizes, so that batches end anywhere in the file.
  student batch[7];
  std::size_t index = 0, want = 1, got;
  while ((got = reader->read(batch, want)) > 0) {
    FUZZ_CHECK(got <= want);
    for (std::size_t i = 0; i < got; ++i) {
      FUZZ_CHECK(index < w.records.size() && same(batch[i], w.records[index]));
      ++index;
    }
    want = want % 7 + 1;
  }
  FUZZ_CHECK(index == w.records.size() && reader->count() == index);
  bool unreadable = w.last == ParseStatus::unreadable;
  FUZZ_CHECK(reader->unreadable() == unreadable);
  FUZZ_CHECK(reader->read(batch, 7) == 0);  // once stopped, stopped
  FUZZ_CHECK(reader->unreadable() == unreadable);
}

// The line as the readers make it (copied from canonical tokens), or the
// values formatted.
std::string line(const LineLayout& layout, const student& s, bool copy) {
  char b[kMaxLineBytes];
  return std::string(b, copy ? put_line(b, layout, s) : put_values_line(b, layout, s));
}

// As the listing and the band report read: with tokens, which make the
// same lines as the records' values, and the same bands.
void check_lines(const Whole& w) {
  auto reader = RecordReader::open("out.txt");
  FUZZ_CHECK(reader.has_value());
  student batch[7];
  std::size_t index = 0, want = 7, got;
  while ((got = reader->read(batch, want)) > 0) {
    for (std::size_t i = 0; i < got; ++i, ++index) {
      FUZZ_CHECK(index < w.records.size());
      const student& r = w.records[index];
      FUZZ_CHECK(batch[i].band() == band_of(r.score()));
      FUZZ_CHECK(line(kListingLine, batch[i], true) == line(kListingLine, r, false));
      FUZZ_CHECK(line(kBandLine, batch[i], true) == line(kBandLine, r, false));
    }
    want = want % 7 + 1;
  }
  FUZZ_CHECK(index == w.records.size());
}

// As the look-ups and the modify read: the numbers, names, records and
// out.dat lines are those of the records' values.
void check_values(const Whole& w) {
  auto list = load_book("out.txt");
  FUZZ_CHECK(list.has_value());
  FUZZ_CHECK(list->k() == w.records.size());
  FUZZ_CHECK((list->unreadable_at != 0) == (w.last == ParseStatus::unreadable));
  for (std::size_t i = 0; i < list->k(); ++i) {
    const student& r = w.records[i];
    FUZZ_CHECK(list->num(i) == r.num());
    for (std::int32_t n : {r.num(), r.num() / 10, 0, 5, -5}) {
      char key[kMaxIntChars];
      std::string_view k(key, static_cast<std::size_t>(put_int(key, n) - key));
      FUZZ_CHECK(list->num_is(i, n, k) == (r.num() == n));
    }
    FUZZ_CHECK(list->name(i) == r.name());
    FUZZ_CHECK(same(list->record(i), r));
    // As out.dat is written: the tokens where they stand for the values,
    // else the values formatted.
    FUZZ_CHECK(line(kOutDatLine, list->record(i), true) == line(kOutDatLine, r, false));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  enter_private_dir();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  const FileForm form = detect_file_form(file, true);
  // The records start after a byte-order mark; a UTF-16 file's are read
  // from its UTF-8, which is encoded back to the same bytes.
  const std::string decoded = file_text(file, form);
  std::string_view text = decoded;
  if (form.encoding == FileEncoding::utf16 && size % 2 == 0) {
    std::string again;
    append_utf16(text, form.big_endian, again);
    FUZZ_CHECK(again == std::string_view(file).substr(file_mark(form).size()));
  }
  Whole w = parse_whole(text, form.encoding);
  // Slices of one byte cost the square of a record's length: small files only.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{61}, std::size_t{4096}}) {
    if (chunk == 1 && size > 2048) continue;
    check_stream(text, form.encoding, chunk, w);
  }
  check_file(file, form, w);
  check_lines(w);
  check_values(w);
  return 0;
}
