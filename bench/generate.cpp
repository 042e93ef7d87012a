// Writes a grade book (out.txt format: "%d  %-4s  %.1f  %ld\n") of generated
// records for the benchmark: student numbers, Chinese names of one to four
// characters in GBK and Latin names, scores with one decimal (a few with
// more, as if edited by hand) and times. The same seed gives the same file on
// every machine: only integer arithmetic decides what is written.
//
//   bench_generate [-n COUNT] [--seed S] [--edge] [--utf8 [--bom] | --utf16] [-o FILE]
//
// COUNT records are written (default 1000), the last one always number
// 2000000001, name zzlast. --edge adds hand-made rows before that last
// record, and the last record then has no final line break. --utf8 writes
// the same grade book saved as UTF-8, as Notepad saves it: every byte the
// same but the names', padded as in the GBK file; --bom puts a byte-order
// mark first. --utf16 writes the same text as Notepad's "Unicode" saves
// it: UTF-16, little endian, after its byte-order mark.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "bench_common.h"

namespace {

// Common surnames, by rough frequency: the first ones are drawn more often.
constexpr std::string_view kSurnames[] = {
    "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱", "胡",
    "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹",
    "彭", "曾", "肖", "田", "董", "袁", "潘", "于", "蒋", "蔡", "余", "杜", "叶", "程", "苏",
    "魏", "吕", "丁", "任", "沈", "姚", "卢", "姜", "崔", "钟", "谭", "陆", "汪", "范", "金",
    "石", "廖", "贾", "夏", "韦", "付", "方", "白", "邹", "孟", "熊", "秦", "邱", "江", "尹",
    "薛", "闫", "段", "雷", "侯", "龙", "史", "陶", "黎", "贺", "顾", "毛", "郝", "龚", "邵",
    "万", "钱", "严", "覃", "武", "戴", "莫", "孔", "向", "汤"};
constexpr std::string_view kCompoundSurnames[] = {"欧阳", "司马", "上官", "诸葛", "东方", "皇甫",
                                                  "慕容", "令狐", "夏侯", "司徒", "尉迟", "公孙"};
// Given-name characters. The last few lie outside GB2312, so their second
// byte falls in 0x40..0x7E, where ASCII letters and punctuation live.
constexpr std::string_view kGiven[] = {
    "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明",
    "超", "秀", "霞", "平", "刚", "桂", "英", "华", "文", "玉", "建", "国", "红", "梅", "鑫", "宇",
    "浩", "然", "子", "涵", "欣", "怡", "梓", "轩", "诗", "雨", "佳", "琪", "思", "晨", "博", "嘉",
    "一", "俊", "晓", "婷", "雪", "慧", "瑞", "凯", "鹏", "飞", "辉", "晶", "倩", "颖", "琳", "泽",
    "锦", "睿", "萱", "彤", "妍", "昊", "天", "志", "海", "波", "丹", "萍", "玲", "斌", "亮", "宁",
    "欢", "淼", "婧", "旭", "喆", "堃", "珺", "玥", "昇", "燊", "垚", "琍", "赟", "祎", "旻", "晞"};
// Names written in traditional characters, as some students type them; GBK
// holds them outside GB2312 too.
constexpr std::string_view kTraditionalSurnames[] = {"陳", "劉", "張", "黃", "趙", "吳", "許", "鄭",
                                                     "謝", "韓", "馮", "鄧", "蕭", "葉", "蘇", "呂",
                                                     "盧", "顧", "龍", "錢", "孫", "楊"};
constexpr std::string_view kTraditionalGiven[] = {"偉", "華", "國", "誌", "強", "麗", "儀", "傑",
                                                  "賢", "輝", "榮", "鳳", "蓮", "豪", "婷", "娟"};
constexpr std::string_view kLatin[] = {
    "Tom",     "Anna",     "Li",      "Wei",    "Max",     "Jo",       "Amy",         "Ben",
    "Eva",     "Leo",      "Mia",     "Sam",    "Zoe",     "Ian",      "Kai",         "Liam",
    "Noah",    "Emma",     "Olivia",  "Lucas",  "Sophia",  "Mason",    "Ethan",       "Chloe",
    "Grace",   "David",    "Sarah",   "Daniel", "Michael", "Jennifer", "Christopher", "Zhang",
    "Wang",    "Liu",      "Chen",    "Yang",   "Huang",   "ZhaoLei",  "LiNa",        "WangFang",
    "ChenJie", "LiuYang",  "ZhouXin", "Xu",     "Sun",     "Ma",       "HuJun",       "GuoMing",
    "Lin",     "Luo",      "Ng",      "Wong",   "Chan",    "Lau",      "Ho",          "Yip",
    "Tan",     "Lim",      "Nguyen",  "Kim",    "Park",    "Lee",      "Sato",        "Anne-Marie",
    "O'Neil",  "Jean-Luc", "McKay",   "Ole",    "Bo",      "Al"};

// Hand-made rows: the ones a person editing out.txt produces, and the ones
// where reading and formatting are easy to get subtly wrong.
constexpr std::string_view kEdgeRows =
    // Scores at a tie of the second decimal, as written by hand: the 32-bit
    // float lies just above or just below the tie, or exactly on it.
    "1001  赵一  0.25  20230901\n"
    "1002  钱    0.35  20230901\n"
    "1003  Sun   2.45  20230902\n"
    "1004  李四  89.95  1694761234\n"
    "1005  Zhou  72.35  1694761235\n"
    "1006  周    0.15  1\n"
    "1007  吴    0.05  2\n"
    "1008  郑    1.25  3\n"
    "1009  王    1.35  4\n"
    "1010  冯    0.45  5\n"
    "1011  陈    100.05  6\n"
    "1012  褚    -12.25  7\n"
    "1013  卫    -0.04  8\n"
    // Negative numbers and scores, extreme integers.
    "-1006  蒋    -0.5  0\n"
    "-2147483648  Min   -100.0  -2147483648\n"
    "2147483647  Max   1000.0  2147483647\n"
    "-0  Zero  50.0  -0\n"
    "007  Bond  70.0  007\n"
    // Names of 31 bytes, the longest the record holds: fifteen Chinese
    // characters and one letter, and 31 letters and digits.
    "1020  沈韩杨朱秦尤许何吕施张孔曹严华A  59.95  9\n"
    "1021  Abcdefghijklmnopqrstuvwxyz01234  60.0  10\n"
    // Names whose GBK trail byte is a backslash, a vertical bar or a letter.
    "1022  乗風  64.5  11\n"
    "1023  億  65.5  12\n"
    "1024  黃蘇  66.5  13\n"
    // Short and exactly four-byte names.
    "1025  x     0.0  0\n"
    "1026  Mary  99.9  1\n"
    // Band boundaries, and scores the float rounds across a boundary.
    "1030  卫    90.0  1\n"
    "1031  蒋    89.9  2\n"
    "1032  沈    80.0  3\n"
    "1033  韩    79.9  4\n"
    "1034  杨    60.0  5\n"
    "1035  朱    59.9  6\n"
    "1036  秦    89.96  7\n"
    "1037  Amy   89.999999  8\n"
    "1038  Bob   59.99999999  9\n"
    "1039  Eve   79.94999  10\n"
    // Scores written in the other ways a person or another tool writes them.
    "1040  尤    90  11\n"
    "1041  许    1e2  12\n"
    "1042  何    +85.5  13\n"
    "1043  吕    .5  14\n"
    "1044  施    85.  15\n"
    "1045  张    7.25E1  16\n"
    "1046  孔    72.3499999999  17\n"
    // Same number, same name, and a name that is a prefix of another: a
    // search must take the first exact match.
    "4242  张    66.6  21\n"
    "4242  Zhang  77.7  22\n"
    "4243  张三  61.0  23\n"
    "4244  张    62.0  24\n"
    // Separators: tabs, CR LF, a record over several lines, blank lines.
    "1050\t陈\t79.95\t7\r\n"
    "1051  Chu   90.0  8\r\n"
    "1052 \t 曹 \t 88.8 \t 9 \r\n"
    "1053  严\n  77.7\n  16\n"
    "\n"
    "   \t \n"
    "\r\n"
    "1054  华    55.5  17\n"
    // A name that reads like a number.
    "1055  3000  70.0  18\n";

// SplitMix64: a small generator whose output is the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 <= result < n; the bias of the modulo is far below anything measured.
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(next() % n); }
  // Heavily skewed to small indices, for surname frequencies.
  std::uint32_t skewed(std::uint32_t n) {
    std::uint32_t a = below(n);
    std::uint32_t b = below(n);
    return a < b ? a : b;
  }

 private:
  std::uint64_t state_;
};

std::vector<std::string> to_gbk_all(const std::string_view* first, const std::string_view* last) {
  std::vector<std::string> out;
  for (; first != last; ++first) out.push_back(bench::to_gbk(*first));
  return out;
}

template <std::size_t N>
std::vector<std::string> to_gbk_all(const std::string_view (&list)[N]) {
  return to_gbk_all(list, list + N);
}

struct NameLists {
  std::vector<std::string> surnames = to_gbk_all(kSurnames);
  std::vector<std::string> compound = to_gbk_all(kCompoundSurnames);
  std::vector<std::string> given = to_gbk_all(kGiven);
  std::vector<std::string> trad_surnames = to_gbk_all(kTraditionalSurnames);
  std::vector<std::string> trad_given = to_gbk_all(kTraditionalGiven);
};

template <typename T>
void append_int(std::string& out, T value) {
  char digits[24];  // enough for any 64-bit integer
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;
  out.append(digits, end);
}

void append_name(std::string& out, Random& rng, const NameLists& lists) {
  std::uint32_t kind = rng.below(100);
  if (kind < 35) {  // Latin
    std::uint32_t pick = rng.below(100);
    if (pick < 2) {
      out.push_back(static_cast<char>('A' + rng.below(26)));
    } else {
      out.append(kLatin[rng.below(std::size(kLatin))]);
    }
    return;
  }
  bool traditional = kind < 37;
  const auto& given = traditional ? lists.trad_given : lists.given;
  std::uint32_t surname_kind = rng.below(100);
  if (traditional) {
    out.append(
        lists.trad_surnames[rng.skewed(static_cast<std::uint32_t>(lists.trad_surnames.size()))]);
  } else if (surname_kind < 4) {
    out.append(lists.compound[rng.below(static_cast<std::uint32_t>(lists.compound.size()))]);
  } else {
    out.append(lists.surnames[rng.skewed(static_cast<std::uint32_t>(lists.surnames.size()))]);
  }
  std::uint32_t length = rng.below(100);
  int given_count = length < 2 ? 0 : length < 35 ? 1 : 2;
  for (int i = 0; i < given_count; ++i) {
    out.append(given[rng.below(static_cast<std::uint32_t>(given.size()))]);
  }
}

void append_score(std::string& out, Random& rng) {
  // In tenths: most students pass, clustered in the seventies and eighties;
  // a few fail anywhere below.
  std::uint32_t tenths;
  if (rng.below(100) < 8) {
    tenths = rng.below(600);
  } else {
    std::uint32_t spread = rng.below(201) + rng.below(201) + rng.below(201);
    tenths = 1000 - spread;
  }
  std::uint32_t style = rng.below(100);
  if (style < 5) {  // two decimals, as typed into the file by hand
    std::uint32_t hundredths = tenths * 10 + rng.below(10);
    if (hundredths > 10000) hundredths = 10000;
    append_int(out, hundredths / 100);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + hundredths / 10 % 10));
    out.push_back(static_cast<char>('0' + hundredths % 10));
  } else if (style < 6) {  // three decimals
    std::uint32_t thousandths = tenths * 100 + rng.below(100);
    if (thousandths > 100000) thousandths = 100000;
    append_int(out, thousandths / 1000);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + thousandths / 100 % 10));
    out.push_back(static_cast<char>('0' + thousandths / 10 % 10));
    out.push_back(static_cast<char>('0' + thousandths % 10));
  } else {
    append_int(out, tenths / 10);
    out.push_back('.');
    out.push_back(static_cast<char>('0' + tenths % 10));
  }
}

void append_record(std::string& out, Random& rng, const NameLists& lists) {
  // Student number: year of entry, class, seat; a few teachers use seats only.
  if (rng.below(100) == 0) {
    append_int(out, rng.below(999) + 1);
  } else {
    append_int(out, (2015 + static_cast<int>(rng.below(10))) * 10000 +
                        static_cast<int>(rng.below(40) + 1) * 100 +
                        static_cast<int>(rng.below(60) + 1));
  }
  out.append("  ");
  std::size_t name_start = out.size();
  append_name(out, rng, lists);
  while (out.size() - name_start < 4) out.push_back(' ');
  out.append("  ");
  append_score(out, rng);
  out.append("  ");
  // Time: a date typed as yyyymmdd, or a Unix time from another tool.
  if (rng.below(100) < 60) {
    append_int(out, (2015 + static_cast<int>(rng.below(10))) * 10000 +
                        static_cast<int>(rng.below(12) + 1) * 100 +
                        static_cast<int>(rng.below(28) + 1));
  } else {
    append_int(out, 1420070400 + static_cast<int>(rng.below(315360000)));
  }
  out.push_back('\n');
}

[[noreturn]] void usage() {
  std::fputs(
      "usage: bench_generate [-n COUNT] [--seed S] [--edge] [--utf8 [--bom] | --utf16] "
      "[-o FILE]\n",
      stderr);
  std::exit(2);
}

long long parse_count(const char* text) {
  long long value = 0;
  std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || value < 0) usage();
  std::string_view suffix(end, static_cast<std::size_t>(s.data() + s.size() - end));
  if (suffix == "k" || suffix == "K") {
    value *= 1000;
  } else if (suffix == "M" || suffix == "m") {
    value *= 1000000;
  } else if (!suffix.empty()) {
    usage();
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  long long count = 1000;
  std::uint64_t seed = 1;
  bool edge = false;
  bool utf8 = false;
  bool utf16 = false;
  bool bom = false;
  std::string path = "out.txt";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-n" && i + 1 < argc) {
      count = parse_count(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<std::uint64_t>(parse_count(argv[++i]));
    } else if (arg == "--edge") {
      edge = true;
    } else if (arg == "--utf8") {
      utf8 = true;
    } else if (arg == "--utf16") {
      utf16 = true;
    } else if (arg == "--bom") {
      bom = true;
    } else if (arg == "-o" && i + 1 < argc) {
      path = argv[++i];
    } else {
      usage();
    }
  }
  if ((bom && !utf8) || (utf16 && utf8)) usage();
  try {
    NameLists lists;
    std::string edge_rows = edge ? bench::to_gbk(kEdgeRows) : std::string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    Random rng(seed);
    std::string block;
    constexpr std::size_t kBlock = 1 << 20;
    block.reserve(kBlock + 256);
    bool ok = true;
    // A block ends with a whole line, so it converts on its own.
    auto flush = [&] {
      std::string converted;
      if (utf8 || utf16) converted = bench::convert(block, "GBK", utf8 ? "UTF-8" : "UTF-16LE");
      const std::string& bytes = utf8 || utf16 ? converted : block;
      if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) ok = false;
      block.clear();
    };
    const std::string_view mark = utf16 ? bench::kUtf16LeBom : bom ? bench::kUtf8Bom : "";
    if (std::fwrite(mark.data(), 1, mark.size(), file) != mark.size()) ok = false;
    for (long long i = 0; i + 1 < count; ++i) {
      append_record(block, rng, lists);
      if (block.size() >= kBlock) flush();
    }
    block.append(edge_rows);
    if (count > 0) {
      append_int(block, bench::kLastNum);
      block.append("  ");
      block.append(bench::kLastName);
      block.append("  95.0  1700000000");
      if (!edge) block.push_back('\n');
    }
    flush();
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
      std::fprintf(stderr, "bench_generate: cannot write %s\n", path.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_generate: %s\n", e.what());
    return 1;
  }
  return 0;
}
