// The table: times, memory, growth with size and the targets, measured as
// ratios within this one run.
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bench_run.h"

namespace bench {

namespace {

// Asks the kernel with statfs and turns the magic number in f_type into a name for the header. A
// path that cannot be queried gives "unknown"; a type not listed here comes back as its number in
// hex, so the report still shows what the run was made on.
std::string filesystem_of(const fs::path& path) {
  struct statfs s {};
  if (statfs(path.c_str(), &s) != 0) return "unknown";
  // The signedness and width of f_type vary by platform. Going through unsigned long lets a value
  // with its top bit set, such as 0x9123683E, match its case even where the field is a signed
  // 32-bit word.
  switch (static_cast<unsigned long>(s.f_type)) {
    case 0xEF53:
      return "ext2/3/4";
    case 0x01021994:
      return "tmpfs (fsync costs nothing here)";
    case 0x58465342:
      return "xfs";
    case 0x9123683E:
      return "btrfs";
    case 0x794C7630:
      return "overlayfs";
    default: {
      // At most 7 characters of text, 16 hex digits and the terminator, 24 bytes in all. The
      // return copies them into a std::string before the array goes away.
      char hex[32];
      std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(s.f_type));
      return hex;
    }
  }
}

// Takes the first "model name" line of /proc/cpuinfo, since the file repeats it for every
// processor. If the file cannot be opened or has no such line, the loop ends and the fallback is
// returned.
std::string cpu_model() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) {
      std::size_t colon = line.find(':');
      // Skips the colon and the one space after it.
      if (colon != std::string::npos) return line.substr(colon + 2);
    }
  }
  return "unknown CPU";
}

}  // namespace

// Puts a comma before a digit when the digits from there to the end are a multiple of three:
// 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567. The test for i != 0
// keeps 123456 from starting with a comma. Meant for counts of zero or more, as a minus sign would
// be counted as a digit.
std::string with_commas(long long n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

namespace {

// Contender names used as the last part of the key into the samples. They must match the names the
// samples were stored under, or report() finds nothing and prints "(not timed)".
constexpr const char* kUtf8Console = "gradebook utf8 console";
constexpr const char* kUtf8Book = "gradebook utf8 book";
constexpr const char* kUtf16Book = "gradebook utf16 book";

const char* pass_fail(bool met) { return met ? "PASS" : "FAIL"; }

}  // namespace

void print_header(const Options& o, const fs::path& work) {
  utsname un{};
  uname(&un);
  std::printf("grade book benchmark\n");
  std::printf("  machine:    %s, %ld CPUs, Linux %s\n", cpu_model().c_str(),
              sysconf(_SC_NPROCESSORS_ONLN), un.release);
  std::printf("  work dir:   %s (%s)\n", work.c_str(), filesystem_of(work).c_str());
  std::printf("  reference:  %s\n", o.reference.empty() ? "(none)" : o.reference.c_str());
  std::printf("  gradebook:  %s\n  baseline:   %s\n  floor:      %s out.txt\n", o.gradebook.c_str(),
              o.baseline.c_str(), o.cat.c_str());
  std::printf("  mawk:       %s\n", o.mawk.empty() ? "(not run)" : o.mawk.c_str());
  // Stdout is block-buffered when it goes to a file or pipe; flushing shows the header at once
  // instead of when the buffer fills.
  std::fflush(stdout);
}

void report(const Options& o, const Samples& samples, const Completed& limited) {
  const std::vector<Operation> ops = operations();
  const bool awk_on = !o.mawk.empty();
  // A missing sample gives 0.0, which the tables treat as not measured; the ratios below test
  // their divisor for it before dividing.
  auto ms_of = [&](const std::string& op, long long size, const std::string& who) {
    auto it = samples.find({op, size, who});
    return it == samples.end() ? 0.0 : median(it->second.ms);
  };
  auto mib_of = [&](const std::string& op, long long size, const std::string& who) {
    auto it = samples.find({op, size, who});
    return it == samples.end() ? 0.0 : static_cast<double>(it->second.max_rss_kib) / 1024.0;
  };
  // A millisecond is 1e6 ns, so 50 ms over 1,000,000 records is 50 ns per record.
  auto ns_per_record = [](double ms, long long size) {
    return ms * 1e6 / static_cast<double>(size);
  };

  std::printf("\nmedian wall time of %d runs (ms) and peak resident set (MiB), per process\n\n",
              o.runs);
  // The widths here must stay in step with the row format below, and the mawk columns are added
  // under the same condition in both places.
  std::printf("%-18s %9s | %9s %6s %7s | %9s %6s | %8s %5s |", "operation", "records", "gradebook",
              "MiB", "ns/rec", "baseline", "MiB", "cat", "MiB");
  if (awk_on) std::printf(" %9s %6s |", "mawk", "MiB");
  std::printf(" %7s %8s\n", "gb/cat", "base/gb");
  for (const Operation& op : ops) {
    for (long long size : o.sizes) {
      double gb = ms_of(op.id, size, "gradebook");
      double base = ms_of(op.id, size, "baseline");
      double floor = ms_of(op.id, size, "cat");
      std::printf("%-18s %9s | %9.1f %6.1f %7.1f | %9.1f %6.1f | %8.1f %5.1f |", op.label.c_str(),
                  with_commas(size).c_str(), gb, mib_of(op.id, size, "gradebook"),
                  ns_per_record(gb, size), base, mib_of(op.id, size, "baseline"), floor,
                  mib_of(op.id, size, "cat"));
      if (awk_on)
        std::printf(" %9.1f %6.1f |", ms_of(op.id, size, "mawk"), mib_of(op.id, size, "mawk"));
      // gb/cat is how many times the cost of merely copying the file out the grade book takes;
      // base/gb above 1 means it is faster than the baseline.
      std::printf(" %7.1f %8.1f\n", floor > 0 ? gb / floor : 0.0, gb > 0 ? base / gb : 0.0);
    }
  }

  if (!o.reference.empty()) {
    std::printf("\nagainst the reference build %s, in the same rounds\n\n", o.reference.c_str());
    std::printf("%-18s %9s | %9s %6s | %9s %6s | %7s\n", "operation", "records", "gradebook",
                "MiB", "reference", "MiB", "gb/ref");
    for (const Operation& op : ops) {
      for (long long size : o.sizes) {
        double gb = ms_of(op.id, size, "gradebook");
        double ref = ms_of(op.id, size, "reference");
        std::printf("%-18s %9s | %9.1f %6.1f | %9.1f %6.1f | %7.3f\n", op.label.c_str(),
                    with_commas(size).c_str(), gb, mib_of(op.id, size, "gradebook"), ref,
                    mib_of(op.id, size, "reference"), ref > 0 ? gb / ref : 0.0);
      }
    }
  }

  // The same grade book shown on a UTF-8 console, and saved as UTF-8 and
  // as UTF-16; the UTF-16 book's last ratio is to the UTF-8 book.
  std::printf(
      "\non a UTF-8 console (LC_ALL=C.UTF-8), against the same on a GBK console (LC_ALL=C)\n\n");
  std::printf("%-18s %9s | %9s | %14s %7s %6s | %14s %7s %6s | %14s %7s %6s %6s\n", "operation",
              "records", "GBK", "GBK book", "ns/rec", "ratio", "UTF-8 book", "ns/rec", "ratio",
              "UTF-16 book", "ns/rec", "ratio", "/UTF-8");
  for (const Operation& op : ops) {
    if (!op.shows_many) continue;
    for (long long size : o.sizes) {
      double gbk = ms_of(op.id, size, "gradebook");
      std::printf("%-18s %9s | %9.1f |", op.label.c_str(), with_commas(size).c_str(), gbk);
      // The order must follow the column headings above.
      for (const char* who : {kUtf8Console, kUtf8Book, kUtf16Book}) {
        double ms = ms_of(op.id, size, who);
        // An exact comparison is enough, because ms_of returns a literal 0.0 when there is no
        // sample.
        if (ms == 0) {
          std::printf(" %14s %7s %6s |", "(not timed)", "", "");
        } else {
          std::printf(" %14.1f %7.1f %6.2f |", ms, ns_per_record(ms, size), gbk > 0 ? ms / gbk : 0);
        }
      }
      double utf8 = ms_of(op.id, size, kUtf8Book);
      double utf16 = ms_of(op.id, size, kUtf16Book);
      if (utf8 > 0 && utf16 > 0) std::printf(" %6.2f", utf16 / utf8);
      std::printf("\n");
    }
  }

  if (o.sizes.size() > 1) {
    std::printf("\ngradebook: time of the larger size over the smaller one\n");
    // Compares neighbouring sizes, so the heading holds when o.sizes is in ascending order. From
    // 100,000 to 1,000,000 records, a time that grows linearly gives a ratio near 10.
    for (std::size_t i = 1; i < o.sizes.size(); ++i) {
      long long a = o.sizes[i - 1];
      long long b = o.sizes[i];
      std::printf("  %s / %s records (%.0f times the records):\n", with_commas(b).c_str(),
                  with_commas(a).c_str(), static_cast<double>(b) / static_cast<double>(a));
      for (const Operation& op : ops) {
        double ta = ms_of(op.id, a, "gradebook");
        double tb = ms_of(op.id, b, "gradebook");
        std::printf("    %-18s %6.1f\n", op.label.c_str(), ta > 0 ? tb / ta : 0.0);
      }
    }
  }

  // The targets, measured as ratios in this one run: the time of each
  // operation against the reference's (--reference), an earlier build; the
  // instructions are counted by bench/instructions.sh.
  std::printf("\ntargets\n");
  const long long big = 1000000;
  // The time targets need this exact size in the run; a larger one does not stand in for it.
  const bool have_big = std::find(o.sizes.begin(), o.sizes.end(), big) != o.sizes.end();
  if (have_big && !o.reference.empty()) {
    for (const Operation& op : ops) {
      double gb = ms_of(op.id, big, "gradebook");
      double ref = ms_of(op.id, big, "reference");
      // The listing reads and shows; a look-up, a modify and the band
      // report read the book more than once, which costs the same in both.
      double most = op.id == "list" ? 0.6 : 0.7;
      // With 100 ms for the reference and 65 ms for the grade book the ratio is 0.65: too slow for
      // the listing, within the target for the others. Without a reference time the line shows
      // 0.00 and FAIL.
      std::printf("  %-18s at 1,000,000: gradebook/reference %5.2f (<= %.1f) %s\n",
                  op.label.c_str(), ref > 0 ? gb / ref : 0.0, most,
                  pass_fail(ref > 0 && gb / ref <= most));
    }
  } else {
    std::printf("  (the time targets are set at 1,000,000 records against --reference, not "
                "measured in this run)\n");
  }
  // Memory: every operation streams, in the same few MiB at any size.
  for (const Operation& op : ops) {
    std::printf("  %-18s peak resident", op.label.c_str());
    bool met = true;
    for (long long size : o.sizes) {
      double mib = mib_of(op.id, size, "gradebook");
      double limit = 16.0;
      // One size over the limit fails the whole line, but the loop goes on so that each size is
      // still printed. Exactly 16.0 MiB passes.
      met &= mib <= limit;
      std::printf(" %.1f/%.1f", mib, limit);
    }
    std::printf(" MiB (peak/limit per size) %s\n", pass_fail(met));
  }
  // Each entry pairs an operation and a record count with whether its output matched under the
  // memory limit. The shift by 20 turns bytes into MiB.
  for (const auto& [what, ok] : limited) {
    std::printf("  %-18s at %s under ulimit -v %llu MiB: same output %s\n", what.first.c_str(),
                with_commas(what.second).c_str(), kLimitedAddressSpace >> 20, pass_fail(ok));
  }
}

}  // namespace bench
