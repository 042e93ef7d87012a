#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a
# bounded time, starting from its seed corpus in fuzz/corpus/<target>/.
# Any crash, sanitizer report, broken invariant, input slower than
# -timeout or memory beyond -rss_limit_mb fails the run; libFuzzer writes
# the input to build-fuzz/findings/, to be turned into a regression test.
#   GRADEBOOK_FUZZ_SECONDS=600 bash fuzz/run_fuzzers.sh   # a longer hunt
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${GRADEBOOK_FUZZ_SECONDS:-60}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! command -v clang++ >/dev/null ||
   ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "fuzz: SKIPPED: clang++ with libFuzzer and the sanitizers is needed" \
       "(Debian: clang libclang-rt-14-dev)"
  # CI must fuzz: there a missing fuzzer fails the run.
  [ "${CI:-}" = true ] && exit 1
  exit 0
fi

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DGRADEBOOK_FUZZ=ON -DGRADEBOOK_WERROR=ON -DGRADEBOOK_TESTS=OFF -DGRADEBOOK_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)"

root=$(pwd)
findings="$root/build-fuzz/findings"
mkdir -p "$findings"
for target in token_reader record_reader fast_path menu_choice console_input; do
  # New inputs go to a scratch directory; the committed seeds stay as they are.
  # Paths are absolute: some targets change into a private directory.
  scratch="$probe/$target"
  mkdir -p "$scratch"
  log="$root/build-fuzz/$target.log"
  echo "fuzz: $target for ${seconds}s"
  if ! "$root/build-fuzz/fuzz/fuzz_$target" "$scratch" "$root/fuzz/corpus/$target" \
      -dict="$root/fuzz/gradebook.dict" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
      -artifact_prefix="$findings/$target-" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz: $target FOUND A PROBLEM (input in $findings, log in $log)"
    exit 1
  fi
  grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
done
echo "fuzz: nothing found"
