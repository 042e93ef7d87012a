#!/usr/bin/env bash
# A user's build: a plain configure builds the program alone, whatever
# packages are installed (no tests, benchmarks, Windows or release builds).
# On a machine with only a compiler and CMake (GoogleTest and
# Google Benchmark hidden from CMake), AUTO says what it left out, and asking
# for the tests or the benchmarks fails the configure.
set -euo pipefail
cd "$(dirname "$0")/.."
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
fail() { echo "plain build: FAILED: $*"; exit 1; }

rm -rf build-plain
cmake -S . -B build-plain -DGRADEBOOK_WERROR=ON
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' build-plain/CMakeCache.txt || fail "not a Release build"
for part in tests bench windows windows-x86 release; do
  [ ! -e "build-plain/$part" ] || fail "a plain configure builds build-plain/$part"
done
cmake --build build-plain -j"$(nproc)"
[ "$(build-plain/gradebook --version)" = "gradebook 1.0.0" ] || fail "--version"
printf '0\n' | build-plain/gradebook | grep -q -- '-----\*\*\*\*\*' || fail "the program does not run"

out=$(cmake -S . -B build-plain-ask "${hide[@]}" -DGRADEBOOK_TESTS=AUTO -DGRADEBOOK_BENCH=AUTO)
echo "$out"
grep -q '^-- Left out: tests (GoogleTest not found.*benchmarks (Google Benchmark not found' <<<"$out" ||
  fail "AUTO does not say what it left out"
rm -rf build-plain-ask

for ask in GRADEBOOK_TESTS GRADEBOOK_BENCH; do
  if err=$(cmake -S . -B build-plain-ask "${hide[@]}" -D$ask=ON 2>&1); then
    fail "$ask=ON configured without its package"
  fi
  grep -q "$ask=ON needs" <<<"$err" || fail "no clear message for $ask=ON: $err"
  rm -rf build-plain-ask
done
echo "plain build: ok"
