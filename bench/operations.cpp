// What the benchmark asks of each contender: the menu choices and answers of
// the grade book and the baseline, and the same operations in awk.
#include <initializer_list>

#include "bench_common.h"
#include "bench_run.h"
#include "texts.h"

namespace bench {

namespace {

std::string concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

const std::string kBefore = concat({texts::kMenu, texts::kChoiceLine, texts::kChoicePrompt});

// The awk programs print what the grade book prints around the records
// from texts handed over in the environment, which awk takes byte for byte
// (string literals and -v assignments would read escapes into GBK bytes).
constexpr std::string_view kListAwk = R"(
BEGIN { printf "%s", ENVIRON["PRE"] }
NF >= 4 { printf "\t\t\t%d\t%s\t%.1f\t%d\n", $1, $2, $3, $4 }
END { printf "%s", ENVIRON["POST"] }
)";

// The grade book loads every record before searching; awk streams up to the
// match, which for the last record is the same reading.
constexpr std::string_view kLookAwk = R"(
BEGIN {
  printf "%s", ENVIRON["PRE"]
  by_num = ENVIRON["BY"] == "num"; key = ENVIRON["KEY"] ""; nkey = key + 0
}
NF >= 4 && (by_num ? $1 + 0 == nkey : $2 "" == key) {
  printf "%d%s%.1f%d\n", $1, $2, $3, $4; found = 1; exit
}
END { if (!found) printf "%s", ENVIRON["MISS"]; printf "%s", ENVIRON["POST"] }
)";

constexpr std::string_view kModifyAwk = R"(
BEGIN { printf "%s", ENVIRON["PRE"]; nkey = ENVIRON["KEY"] + 0 }
NF >= 4 {
  n++; num[n] = $1; name[n] = $2; score[n] = $3; tm[n] = $4
  if (!hit && $1 + 0 == nkey) hit = n
}
END {
  if (hit) {
    printf "%s", ENVIRON["ASK"]
    score[hit] = ENVIRON["SCORE"]; tm[hit] = ENVIRON["TIME"]
    for (i = 1; i <= n; i++)
      printf "%d  %s  %.1f  %d\n", num[i], name[i], score[i], tm[i] > "out.dat"
    close("out.dat")
    printf "%s", ENVIRON["DONE"]
  } else printf "%s", ENVIRON["MISS"]
  printf "%s", ENVIRON["POST"]
}
)";

constexpr std::string_view kBandAwk = R"(
NF >= 4 { n++; num[n] = $1; name[n] = $2; sc[n] = $3 + 0; tm[n] = $4 }
function show(i, heading) {
  printf "\t\t\t%d%s%.1f%d\n\n\n%s", num[i], name[i], sc[i], tm[i], heading
}
END {
  printf "%s", ENVIRON["PRE"]
  for (i = 1; i <= n; i++) if (sc[i] >= 90) show(i, ENVIRON["B90"])
  for (i = 1; i <= n; i++) if (sc[i] >= 80 && sc[i] < 90) show(i, ENVIRON["B80"])
  for (i = 1; i <= n; i++) if (sc[i] >= 60 && sc[i] < 80) show(i, ENVIRON["B60"])
  for (i = 1; i <= n; i++) if (sc[i] < 60) show(i, ENVIRON["B0"])
  printf "%s", ENVIRON["POST"]
}
)";

}  // namespace

std::vector<Operation> operations() {
  const std::string num = std::to_string(bench::kLastNum);
  const std::string name(bench::kLastName);
  const std::string post = "POST=" + std::string(texts::kBanner);
  return {
      {"list",
       "listing",
       "2\n",
       "list.awk",
       {"PRE=" + kBefore + std::string(texts::kListHeading), post},
       false,
       false,
       true},
      {"look-num",
       "look-up by number",
       "4\n1\n" + num + "\n",
       "look.awk",
       {"PRE=" + kBefore + concat({texts::kLookWay, texts::kLookAskNum}), post, "BY=num",
        "KEY=" + num, "MISS=" + std::string(texts::kLookNotFound)},
       true,
       false,
       false},
      {"look-name",
       "look-up by name",
       "4\n2\n" + name + "\n",
       "look.awk",
       {"PRE=" + kBefore + concat({texts::kLookWay, texts::kLookAskName}), post, "BY=name",
        "KEY=" + name, "MISS=" + std::string(texts::kLookNotFound)},
       true,
       false,
       false},
      {"modify",
       "modify by number",
       "3\n1\n" + num + "\n95.5\n123\n",
       "modify.awk",
       {"PRE=" + kBefore + concat({texts::kModifyWay, texts::kModifyAskNum}), post, "KEY=" + num,
        "SCORE=95.5", "TIME=123", "ASK=" + concat({texts::kModifyAskScore, texts::kModifyAskTime}),
        "DONE=" + std::string(texts::kModified), "MISS=" + std::string(texts::kModifyNotFound)},
       true,
       true,
       false},
      {"band",
       "band report",
       "5\n",
       "band.awk",
       {"PRE=" + kBefore, post, "B90=" + std::string(texts::kBand90),
        "B80=" + std::string(texts::kBand80), "B60=" + std::string(texts::kBand60),
        "B0=" + std::string(texts::kBandBelow60)},
       true,
       false,
       true},
  };
}

// Extra dialogues for the file with the hand-made rows: first of several
// matches, names with every kind of byte, no match, other answers.

std::vector<Dialogue> edge_dialogues() {
  const std::string gbk31 = bench::to_gbk("沈韩杨朱秦尤许何吕施张孔曹严华A");
  return {
      {"look-up by 31-byte GBK name", "4\n2\n" + gbk31 + "\n"},
      {"look-up by name with a backslash byte", "4\n2\n" + bench::to_gbk("乗風") + "\n"},
      {"look-up of a shared number", "4\n1\n4242\n"},
      {"look-up of a name that prefixes another", "4\n2\n" + bench::to_gbk("张") + "\n"},
      {"look-up of a negative number", "4\n1\n-1006\n"},
      {"look-up without a match", "4\n2\nnobody\n"},
      {"look-up, way 3", "4\n3\n"},
      {"modify by 31-byte Latin name", "3\n2\nAbcdefghijklmnopqrstuvwxyz01234\n72.35\n-5\n"},
      {"modify a shared number", "3\n1\n4242\n89.96\n0\n"},
      {"modify without a match", "3\n1\n999999\n"},
      {"modify, way 7", "3\n7\n"},
      {"invalid choices, then the band report", "6\n-1\n5\n"},
      {"choice 0", "0\n"},
  };
}

void write_awk_programs(const fs::path& dir) {
  write_file(dir / "list.awk", kListAwk);
  write_file(dir / "look.awk", kLookAwk);
  write_file(dir / "modify.awk", kModifyAwk);
  write_file(dir / "band.awk", kBandAwk);
}

}  // namespace bench
