#!/usr/bin/env bash
# Builds the grade book and runs every test. Run from the repository's root.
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

# The Windows build and its tests under Wine come along when MinGW-w64 and
# Wine are installed; CI must run them, so there their absence is an error.
windows=AUTO
if [ "${CI:-}" = true ]; then windows=ON; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRADEBOOK_TESTS=ON -DGRADEBOOK_WINDOWS="$windows"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then each fuzz target for a bounded time.
bash tests/run_sanitized.sh
bash fuzz/run_fuzzers.sh
