#!/usr/bin/env bash
# Makes the release of this commit twice, in two folders, and checks that
# the two are the same bytes (every time stamp is the commit's, none the
# clock's), and that the guide names every package the release holds and
# no other. Run by the test command (tests/run_all.sh):
#   release_twice.sh BUILDS DIR
# BUILDS holds the release builds (GRADEBOOK_RELEASE_BUILDS of
# packaging/release.sh), made or brought up to date by the first release and
# reused by the second; DIR gets the releases, first/ and second/.
set -euo pipefail
fail() { echo "release_twice: FAILED: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: release_twice.sh BUILDS DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")/../.." && pwd)
builds=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
GRADEBOOK_RELEASE_BUILDS="$builds" bash "$src/packaging/release.sh" "$dir/first"
# A clock a second on at least, so that a time stamp taken from it differs.
sleep 1
GRADEBOOK_RELEASE_BUILDS="$builds" bash "$src/packaging/release.sh" "$dir/second" >/dev/null
if ! cmp -s "$dir/first/SHA256SUMS" "$dir/second/SHA256SUMS"; then
  differ=$(diff "$dir/first/SHA256SUMS" "$dir/second/SHA256SUMS" | sed -n 's/^> [0-9a-f]*  //p' |
    paste -sd' ' || true)
  fail "two releases of one commit differ: ${differ:-in the packages they hold}"
fi
bash "$src/tests/docs/docs_check.sh" guide "$dir/first" "$src/docs/使用说明.md"
echo "release_twice: the same bytes twice in $dir"
