// The record reader and the line formats on their own, without the process
// around them: reading a generated grade book held in memory or in a file
// (from the page cache), and formatting its records as listing and out.dat
// lines. Throughput is in bytes of out.txt read, or bytes of lines written.
//
//   build/bench/bench_record_file [--benchmark_filter=Read]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_common.h"
#include "text/gbk_to_utf8.h"
#include "records/record_format.h"
#include "records/record_parsers.h"
#include "records/record_reader.h"

namespace {

constexpr std::size_t kRecords = 100000;

// A grade book like the ones schools keep: numbers by year and class,
// Chinese names of one to four characters and Latin ones, scores with one
// decimal (a few with two), dates and Unix times.
std::string make_grade_book(std::size_t records) {
  const std::vector<std::string> chinese = {
      bench::to_gbk("王"), bench::to_gbk("李"), bench::to_gbk("张"), bench::to_gbk("欧阳"),
      bench::to_gbk("伟"), bench::to_gbk("芳"), bench::to_gbk("明"), bench::to_gbk("昇")};
  const std::vector<std::string> latin = {"Tom", "Anna", "Li", "Olivia", "Christopher", "Ng"};
  std::mt19937 rng(7);
  auto below = [&rng](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  std::string out;
  for (std::size_t i = 0; i < records; ++i) {
    out += std::to_string(20150000 + below(10) * 10000 + below(40) * 100 + below(60));
    out += "  ";
    std::string name;
    if (below(100) < 35) {
      name = latin[below(static_cast<std::uint32_t>(latin.size()))];
    } else {
      for (std::uint32_t n = below(3) + 1; n > 0; --n) {
        name += chinese[below(static_cast<std::uint32_t>(chinese.size()))];
      }
    }
    if (name.size() < 4) name.resize(4, ' ');
    out += name;
    out += "  ";
    std::uint32_t tenths = 1000 - below(201) - below(201) - below(201);
    out += std::to_string(tenths / 10);
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
    if (below(100) < 5) out += static_cast<char>('0' + below(10));
    out += "  ";
    out +=
        std::to_string(below(100) < 60 ? 20150101 + below(100000) : 1420070400 + below(315360000));
    out += '\n';
  }
  return out;
}

const std::string& grade_book() {
  static const std::string text = make_grade_book(kRecords);
  return text;
}

const std::vector<student>& parsed_records() {
  static const std::vector<student> records = [] {
    std::vector<student> out;
    std::string_view rest = grade_book();
    while (true) {
      Parsed p = parse_general(rest, true);
      if (p.status != ParseStatus::record) break;
      out.push_back(p.rec);
      rest.remove_prefix(p.used);
    }
    return out;
  }();
  return records;
}

// The parser alone, over a grade book in memory: runs of records at once
// with their tokens, as the readers take them.
void BM_ParseInMemory(benchmark::State& state) {
  const std::string& text = grade_book();
  std::vector<student> batch(256);
  for (auto _ : state) {
    std::string_view rest = text;
    std::size_t n = 0;
    while (true) {
      std::size_t used = 0;
      std::size_t got = parse_plain_records(byte_scan::PaddedView::within(rest), batch.data(),
                                            batch.size(), used);
      if (got == 0) {
        Parsed p = parse_general(rest, true);
        if (p.status != ParseStatus::record) break;
        batch[0] = p.rec;
        got = 1;
        used = p.used;
      }
      benchmark::DoNotOptimize(batch[got - 1]);
      rest.remove_prefix(used);
      n += got;
    }
    if (n != kRecords) state.SkipWithError("not every record was read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_ParseInMemory);

// The general parser alone, record after record: what every record would
// cost without the fast path, to set beside BM_ParseInMemory.
void BM_ParseGeneralOnly(benchmark::State& state) {
  const std::string& text = grade_book();
  for (auto _ : state) {
    std::string_view rest = text;
    std::size_t n = 0;
    while (true) {
      Parsed p = parse_general(rest, true);
      if (p.status != ParseStatus::record) break;
      benchmark::DoNotOptimize(p.rec);
      rest.remove_prefix(p.used);
      ++n;
    }
    if (n != kRecords) state.SkipWithError("not every record was read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_ParseGeneralOnly);

// The listing's lines converted whole for a UTF-8 console, as the console
// does with a block of program text. Listing and the band report now put
// each name in UTF-8 as it is read and write the lines as they are, so
// this is the cost they no longer pay: the conversion at its own speed.
void BM_ListingToUtf8(benchmark::State& state) {
  const std::vector<student>& records = parsed_records();
  std::string lines;
  for (const student& s : records) append_line(lines, kListingLine, s);
  encoding::GbkToUtf8 to_console;
  std::string out;
  for (auto _ : state) {
    for (std::size_t at = 0; at < lines.size(); at += 1 << 16) {
      out.clear();
      to_console.convert(std::string_view(lines).substr(at, 1 << 16), out);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_ListingToUtf8);

// `text` in a temporary file, for the readers that open one.
std::filesystem::path write_grade_book_file(const std::string& text) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "record_file_bench.txt";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  return path;
}

// The reader as the listing uses it: a file in blocks, record by record.
void BM_ReadFile(benchmark::State& state) {
  const std::string& text = grade_book();
  std::filesystem::path path = write_grade_book_file(text);
  for (auto _ : state) {
    auto reader = RecordReader::open(path.c_str());
    if (!reader) {
      state.SkipWithError("cannot open the grade book");
      break;
    }
    student batch[256];
    while (std::size_t n = reader->read(batch, 256)) benchmark::DoNotOptimize(batch[n - 1]);
    if (reader->count() != kRecords) state.SkipWithError("not every record was read");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_ReadFile);

// A later pass over a noted book, as the band report makes: every record
// read again, each grain compared with the first pass's.
void BM_CheckPass(benchmark::State& state) {
  const std::string& text = grade_book();
  std::filesystem::path path = write_grade_book_file(text);
  auto reader = RecordReader::open(path.c_str(), true);
  if (reader) reader->read_through();
  for (auto _ : state) {
    if (!reader || !reader->rewind() || !reader->read_through() || reader->count() != kRecords) {
      state.SkipWithError("not every record was read");
    }
    if (reader->changed()) state.SkipWithError("the book read as changed");
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_CheckPass);

// Lines written into one block, as the listing and out.dat write them.
template <const LineLayout& Layout>
void BM_Format(benchmark::State& state) {
  const std::vector<student>& records = parsed_records();
  std::vector<char> block(1 << 16);
  std::size_t bytes = 0;
  for (auto _ : state) {
    char* p = block.data();
    char* full = block.data() + block.size() - kMaxLineBytes;
    for (const student& s : records) {
      p = put_line(p, Layout, s);
      if (p >= full) {
        bytes += static_cast<std::size_t>(p - block.data());
        benchmark::DoNotOptimize(block.data());
        p = block.data();
      }
    }
    bytes += static_cast<std::size_t>(p - block.data());
    benchmark::DoNotOptimize(block.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}
BENCHMARK(BM_Format<kListingLine>)->Name("BM_FormatListing");
BENCHMARK(BM_Format<kOutDatLine>)->Name("BM_FormatOutDat");

}  // namespace
