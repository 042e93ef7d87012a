#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs the whole test suite there. The end-to-end tests
# start the sanitized program, so it is checked too. A report ends the
# process that made it with a nonzero status (which the tests assert on)
# and lands in build-sanitize/reports/, which must stay empty.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
reports="$(pwd)/build-sanitize/reports"

# The Windows build is not sanitized and already ran its tests in build/.
# Neither are the packages.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRADEBOOK_SANITIZE=address,undefined \
  -DGRADEBOOK_WERROR=ON -DGRADEBOOK_TESTS=ON -DGRADEBOOK_BENCH=ON -DGRADEBOOK_WINDOWS=OFF \
  -DGRADEBOOK_PACKAGE_TESTS=OFF
cmake --build build-sanitize -j"$jobs"

rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:exitcode=86:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:exitcode=87:print_stacktrace=1:log_path=$reports/ubsan"
status=0
(cd build-sanitize && ctest --output-on-failure -j"$jobs") || status=$?
if [ -n "$(ls -A "$reports")" ]; then
  for f in "$reports"/*; do
    echo "=== $f"
    cat "$f"
  done
  echo "sanitize: REPORTS FOUND"
  exit 1
fi
exit "$status"
