#!/usr/bin/env bash
# The instructions each operation of the grade book takes on a generated
# book, counted by callgrind (one run each, deterministic), as a table:
#   bash bench/instructions.sh GRADEBOOK BENCH_GENERATE [RECORDS]
# RECORDS is 1000000 unless given. The book's last record (number
# 2000000001, name zzlast) is the one looked up and modified. Listing and
# the band report are also counted on a UTF-8 console, of the GBK book and
# of the same book saved as UTF-8; the last column is each UTF-8 row's
# ratio to the GBK console's listing or band report.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 GRADEBOOK BENCH_GENERATE [RECORDS]" >&2
  exit 2
fi
gradebook=$(realpath "$1")
generate=$(realpath "$2")
records=${3:-1000000}
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gbk" "$work/utf8"
"$generate" -n "$records" -o "$work/gbk/out.txt"
"$generate" -n "$records" --utf8 -o "$work/utf8/out.txt"

# count BOOK LOCALE INPUT: the instructions of one run in a copy of BOOK's folder.
count() {
  local dir="$work/run"
  rm -rf "$dir" && mkdir "$dir" && cp "$work/$1/out.txt" "$dir/"
  (cd "$dir" && printf "$3" | env -i PATH=/usr/bin:/bin LC_ALL="$2" \
    valgrind --tool=callgrind --callgrind-out-file="$dir/cg.out" "$gradebook" \
    >/dev/null 2>"$dir/log")
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$dir/log"
}

millions() { awk -v n="$1" 'BEGIN { printf "%9.1f M", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }

echo "instructions at $records records (callgrind)"
printf '%-32s %11s %6s\n' operation count ratio
row() {  # LABEL COUNT [BASE]
  printf '%-32s %s %6s\n' "$1" "$(millions "$2")" "${3:+$(ratio "$2" "$3")}"
}
list=$(count gbk C "2\n")
row "listing, GBK console" "$list"
row "listing, UTF-8 console" "$(count gbk C.UTF-8 "2\n")" "$list"
row "listing, UTF-8 book" "$(count utf8 C.UTF-8 "2\n")" "$list"
row "look-up by number (the last)" "$(count gbk C "4\n1\n2000000001\n")"
row "look-up by name (the last)" "$(count gbk C "4\n2\nzzlast\n")"
row "modify by number (the last)" "$(count gbk C "3\n1\n2000000001\n95.5\n123\n")"
band=$(count gbk C "5\n")
row "band report, GBK console" "$band"
row "band report, UTF-8 console" "$(count gbk C.UTF-8 "5\n")" "$band"
row "band report, UTF-8 book" "$(count utf8 C.UTF-8 "5\n")" "$band"
