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
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# On a fresh machine, the packages the tests need: installed when we may
# (root), named otherwise.
if ! bash tests/install_packages.sh --check; then
  if [ "$(id -u)" = 0 ]; then
    bash tests/install_packages.sh
  else
    echo "run_all: some tests will be skipped; as root, bash tests/install_packages.sh installs what they need"
  fi
fi

# The Windows build, its tests under Wine and the package tests come along
# when their tools are installed; CI must run them, so there their absence
# is an error.
optional=AUTO
if [ "${CI:-}" = true ]; then optional=ON; fi
strict=(-DGRADEBOOK_WERROR=ON -DGRADEBOOK_TESTS=ON)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${strict[@]}" -DGRADEBOOK_BENCH=ON \
  -DGRADEBOOK_WINDOWS="$optional" -DGRADEBOOK_PACKAGE_TESTS="$optional" -DGRADEBOOK_ARM64="$optional"
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

# The README's release command, twice, in the Linux release builds the
# tests above made (the Windows ones are built anew by the first): it
# checks its SHA256SUMS, the second release must be the same bytes, and the
# guide must name its packages. A time limit of its own, as every test has.
if [ "$optional" = ON ] || bash tests/install_packages.sh --check >/dev/null; then
  timeout 1800 bash tests/packages/release_twice.sh "$PWD/build/release" build/release-packages
else
  echo "run_all: the release is skipped; as root, bash tests/install_packages.sh installs what it needs"
fi

for variant in "debug -DCMAKE_BUILD_TYPE=Debug" \
               "clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++"; do
  read -r name flags <<<"$variant"
  # shellcheck disable=SC2086  # the flags are words
  cmake -S . -B "build-$name" $flags "${strict[@]}" -DGRADEBOOK_BENCH=OFF -DGRADEBOOK_WINDOWS=OFF \
    -DGRADEBOOK_PACKAGE_TESTS=OFF
  cmake --build "build-$name" -j"$jobs"
  (cd "build-$name" && ctest --output-on-failure -j"$jobs" -L '^(unit|e2e)$')
done

bash tests/plain_build.sh

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time.
bash tests/run_sanitized.sh
bash fuzz/run_fuzzers.sh
