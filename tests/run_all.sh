#!/usr/bin/env bash
# Builds the grade book and runs every test. Run from the repository's root.
#
# The matrix: what users build must build warning-free everywhere
# (GRADEBOOK_WERROR=ON in every build here) and work.
#   build/           g++ Release: every test (unit, end-to-end, faults, the
#                    benchmark's byte check), the MinGW Release builds
#                    (64-bit and 32-bit) tested under Wine, the Linux release
#                    builds (static, x86-64 and ARM64 under qemu;
#                    build/release/) through the end-to-end tests, and the
#                    packages of all; then a release made of them by
#                    packaging/release.sh, twice, to the same bytes
#   build-debug/     g++ Debug: unit and end-to-end tests
#   build-clang/     clang Release: unit and end-to-end tests
#   build-plain/     a user's plain configure: the program alone, whatever is
#                    installed; without GoogleTest or Google Benchmark, AUTO
#                    leaves them out and ON fails
#   build-sanitize/  every Linux test again under ASan and UBSan
#   build-fuzz/      each fuzz target for a bounded time
# The fault tests (disk, kills, concurrency) exercise the program's system
# calls, which do not change with the optimiser or the compiler: they run
# in build/ and under the sanitizers, not again in Debug and clang.
#
# Every stage runs, whatever an earlier one did; the last lines are a table
# of the stages (result and time), and the exit status is nonzero when any
# failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The Windows build, its tests under Wine and the package tests come along
# when their tools are installed; CI must run them, so there their absence
# is an error.
optional=AUTO
if [ "${CI:-}" = true ]; then optional=ON; fi
strict=(-DGRADEBOOK_WERROR=ON -DGRADEBOOK_TESTS=ON)
# A stage that did not run for want of its tools exits with this.
export GRADEBOOK_SKIP_STATUS=77

table=()
failed=0
# stage NAME COMMAND...: COMMAND in a shell of its own that stops at its
# first failure; its result and time go to the table.
stage() {
  local name=$1 start=$SECONDS status result
  shift
  echo "run_all: === $name"
  (set -e; "$@")
  status=$?
  case $status in
    0) result=passed ;;
    "$GRADEBOOK_SKIP_STATUS") result=skipped ;;
    *) result="FAILED ($status)"; failed=1 ;;
  esac
  local took=$((SECONDS - start))
  table+=("$(printf '%-10s %-12s %3d:%02d' "$name" "$result" $((took / 60)) $((took % 60)))")
  echo "run_all: === $name: $result"
}

# On a fresh machine, the packages the tests need: installed when we may
# (root), named otherwise.
packages() {
  bash tests/install_packages.sh --check && return
  if [ "$(id -u)" = 0 ]; then
    bash tests/install_packages.sh
  else
    echo "run_all: some tests will be skipped; as root, bash tests/install_packages.sh installs what they need"
  fi
}

main_build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${strict[@]}" -DGRADEBOOK_BENCH=ON \
    -DGRADEBOOK_WINDOWS="$optional" -DGRADEBOOK_PACKAGE_TESTS="$optional" -DGRADEBOOK_ARM64="$optional"
  cmake --build build -j"$jobs"
  cd build
  ctest --output-on-failure -j"$jobs"
}

# The README's release command, twice, in the Linux release builds the
# tests above made (the Windows ones are built anew by the first): it
# checks its SHA256SUMS, the second release must be the same bytes, and the
# guide must name its packages. A time limit of its own, as every test has.
release() {
  if [ "$optional" != ON ] && ! bash tests/install_packages.sh --check >/dev/null; then
    echo "run_all: the release is skipped; as root, bash tests/install_packages.sh installs what it needs"
    exit "$GRADEBOOK_SKIP_STATUS"
  fi
  timeout 1800 bash tests/packages/release_twice.sh "$PWD/build/release" build/release-packages
}

# BUILD-NAME FLAGS...: the unit and end-to-end tests in build-NAME/.
variant() {
  local name=$1
  shift
  cmake -S . -B "build-$name" "$@" "${strict[@]}" -DGRADEBOOK_BENCH=OFF -DGRADEBOOK_WINDOWS=OFF \
    -DGRADEBOOK_PACKAGE_TESTS=OFF
  cmake --build "build-$name" -j"$jobs"
  cd "build-$name"
  ctest --output-on-failure -j"$jobs" -L '^(unit|e2e)$'
}

stage packages packages
stage build main_build
stage release release
stage debug variant debug -DCMAKE_BUILD_TYPE=Debug
stage clang variant clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
stage plain bash tests/plain_build.sh
# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time.
stage sanitize bash tests/run_sanitized.sh
stage fuzz bash fuzz/run_fuzzers.sh

echo
echo "run_all: $jobs cores"
printf '%-10s %-12s %6s\n' stage result time
printf '%s\n' "${table[@]}"
if [ "$failed" != 0 ]; then
  echo "run_all: FAILED"
  exit 1
fi
echo "run_all: every stage passed"
