// A pass that looks for one token (RecordReader::look_for) passes over
// stretches of records that cannot match. It must find the first match at
// the same place in file order, and count the same book, as a pass that
// reads every record: whatever the book holds, and however the book was
// changed in place since the first pass.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "text/byte_scan.h"
#include "records/number_text.h"
#include "records/record_format.h"
#include "records/record_reader.h"
#include "text/utf16_text.h"
#include "support/temp_dir.h"

namespace {

struct Key {
  std::string text;  // a number's "%d" text, or a name
  bool by_number;
};

struct Search {
  bool found = false;
  std::size_t at = 0;
  std::string line;  // the match's out.dat line
  bool unreadable = false;
  std::size_t count = 0;
  bool operator==(const Search&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Search& s) {
  return os << "{found " << s.found << " at " << s.at << " " << s.line << " unreadable "
            << s.unreadable << " count " << s.count << "}";
}

// A look-up as the program makes it: a first pass, `between` (a change to
// the file), then a pass from the start to the first match, passing over
// what cannot match when `passing_over`.
Search search(const std::string& path, const Key& key, bool passing_over,
              const std::function<void()>& between = {}) {
  auto reader = RecordReader::open(path.c_str(), true);
  EXPECT_TRUE(reader);
  if (!reader) return {};
  if (passing_over) reader->keep_marks();
  reader->read_through();
  if (between) between();
  EXPECT_TRUE(reader->rewind());
  if (passing_over) reader->look_for(key.text, key.by_number);
  std::int32_t n = key.by_number ? scan_int(key.text).value : 0;
  student batch[RecordReader::kBatch];
  Search s;
  while (std::size_t got = reader->read(batch, RecordReader::kBatch)) {
    for (std::size_t i = 0; i < got; ++i) {
      const student& r = batch[i];
      bool match = key.by_number ? r.has_number(n, key.text) : r.name() == key.text;
      if (!match) continue;
      char line[kMaxLineBytes];
      s.found = true;
      s.at = reader->count() - got + i;
      s.line.assign(line, put_line(line, kOutDatLine, r));
      return s;
    }
  }
  s.unreadable = reader->unreadable();
  s.count = reader->count();
  return s;
}

// A book of many records whose numbers and names repeat, with numbers not
// written as "%d" writes them, names that hold others, times that hold the
// numbers' digits, CR LF, and now and then a gap wide enough to be
// squeezed.
std::string mixed_book(std::uint32_t seed, std::size_t records) {
  std::mt19937 rng(seed);
  // -5 is only ever written -05: found by its value alone.
  const char* nums[] = {"7", "007", "+7", "-7", "-07", "0", "-0", "00", "123", "2000000001", "-05"};
  const char* names[] = {"zz", "zzlast", "azz", "a", "z", "\xd5\xc5\xc8\xfd", "zzl"};
  const char* scores[] = {"85.0", "85", "60.5", "1e2", "99.9", "-1.0"};
  const char* times[] = {"20200607", "7", "123", "2000000001", "17", "-7"};
  std::string text;
  for (std::size_t i = 0; i < records; ++i) {
    // Stretches of plain records only, which a search by number passes over.
    bool plain = (i / 2000) % 2 == 1 || rng() % 8 != 0;
    text += plain ? std::to_string(1000 + rng() % 9000) : nums[rng() % std::size(nums)];
    text += "  ";
    text += names[rng() % std::size(names)];
    text += "  ";
    text += scores[rng() % (plain ? 1 : std::size(scores))];
    text += "  ";
    text += times[rng() % std::size(times)];
    if (rng() % 3000 == 0) text += std::string(5000 + rng() % 9000, ' ');
    text += rng() % 4 == 0 ? "\r\n" : "\n";
  }
  return text;
}

const Key kKeys[] = {{"7", true},       {"-7", true},
                     {"0", true},       {"-5", true},
                     {"123", true},     {"2000000001", true},
                     {"99999", true},   {"zz", false},
                     {"zzlast", false}, {"\xd5\xc5\xc8\xfd", false},
                     {"nobody", false}, {"zzlast9", false}};

// The key's first match late in the book, after stretches without it.
std::string with_late_match(std::string book, const Key& key) {
  book += key.by_number ? key.text + "  late  50.0  1\n" : "424242  " + key.text + "  50.0  1\n";
  return book;
}

TEST(SearchPassingOver, FindsWhatReadingEveryRecordFinds) {
  TempDir dir;
  const std::string path = (dir / "out.txt").string();
  for (std::uint32_t seed : {1u, 2u}) {
    // Few odd records, so that most stretches can be passed over; and many.
    for (std::size_t records : {std::size_t{40000}, std::size_t{3000}}) {
      const std::string book = mixed_book(seed, records);
      for (const Key& key : kKeys) {
        for (const std::string& text : {book, with_late_match(book, key)}) {
          dir.write("out.txt", text);
          ASSERT_EQ(search(path, key, true), search(path, key, false))
              << "key " << key.text << " seed " << seed << " records " << records;
        }
      }
    }
  }
}

TEST(SearchPassingOver, FindsInAUtf16Book) {
  TempDir dir;
  const std::string path = (dir / "out.txt").string();
  const std::string book = mixed_book(3, 20000);
  for (const Key& key : kKeys) {
    std::string utf16 = "\xff\xfe";
    append_utf16(with_late_match(book, key), false, utf16);
    dir.write("out.txt", utf16);
    ASSERT_EQ(search(path, key, true), search(path, key, false)) << "key " << key.text;
  }
}

// Plain records, the key last: a pass that reads every one finds it.
std::string plain_book(std::size_t records) {
  std::string text;
  for (std::size_t i = 0; i < records; ++i) {
    text += std::to_string(20240000 + i) + "  s" + std::to_string(i % 97) + "  " +
            std::to_string(50 + i % 50) + ".5  20200607\n";
  }
  return text + "2000000001  zzlast  95.0  1700000000\n";
}

// Overwrites one byte of the file where it is, as an editor saving in place.
void poke(const std::string& path, std::size_t at, char byte) {
  int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, &byte, 1, static_cast<off_t>(at)), 1);
  ::close(fd);
}

// Each byte that ends a record's time, and one in each record, changed
// between the passes: the second pass reads the book as it is then, as a
// pass that reads every record does. A line break made a digit joins a time
// to the next number, which a stretch's text alone does not show.
TEST(SearchPassingOver, BookChangedInPlaceIsReadAsItIsNow) {
  TempDir dir;
  const std::string path = (dir / "out.txt").string();
  const std::string book = plain_book(1500);
  const Key keys[] = {{"2000000001", true}, {"zzlast", false}};
  std::size_t record = 0;
  for (std::size_t at = 0; at < book.size(); ++at) {
    const bool line_end = book[at] == '\n';
    if (!line_end && book[at] != 's') continue;
    const char byte = line_end ? '5' : 'z';
    for (const Key& key : keys) {
      dir.write("out.txt", book);
      Search passing = search(path, key, true, [&] { poke(path, at, byte); });
      dir.write("out.txt", book);
      Search reading = search(path, key, false, [&] { poke(path, at, byte); });
      ASSERT_EQ(passing, reading) << "byte " << at << " of record " << record << ", key "
                                  << key.text;
    }
    record += line_end;
  }
}

}  // namespace

namespace {

// The search of a token in a stretch, many bytes at a time, against the
// library's: at every place, at the ends, with its first and last bytes
// common and rare.
TEST(SearchPassingOver, TokenFoundWhereTheLibraryFindsIt) {
  std::mt19937 rng(11);
  const std::string alphabet = "2001 \n\xd5\xc5z";
  for (int round = 0; round < 20000; ++round) {
    std::string text(rng() % 80, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    std::string token(1 + rng() % 12, ' ');
    for (char& c : token) c = alphabet[rng() % alphabet.size()];
    // Often a piece of the text itself, the last bytes included.
    if (rng() % 2 == 0 && !text.empty()) {
      std::size_t at = rng() % text.size();
      token = text.substr(at, 1 + rng() % (text.size() - at));
    }
    ASSERT_EQ(byte_scan::contains(text, token), text.find(token) != std::string::npos)
        << "token \"" << token << "\" in \"" << text << "\"";
  }
}

}  // namespace
