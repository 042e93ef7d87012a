#!/usr/bin/env bash
# Makes a release: every package, built from this clone, into DIR, with one
# SHA256SUMS beside them.
#   bash packaging/release.sh DIR
# Needs the packages of the README's install lines and of
# tests/install_packages.sh. Each package's build is a folder of
# build-packages/ (GRADEBOOK_RELEASE_BUILDS names another), kept, so that
# the next release builds only what changed. DIR must be empty or new.
# Two releases of one commit are the same bytes (SOURCE_DATE_EPOCH, below).
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
fail() { echo "release: FAILED: $*" >&2; exit 1; }
[ $# -eq 1 ] || { echo "usage: bash packaging/release.sh DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
[ -z "$(ls -A "$out")" ] || fail "$out is not empty"
builds=${GRADEBOOK_RELEASE_BUILDS:-$src/build-packages}
# Every time stamp in the packages is the commit's, read by CPack, rpmbuild
# and the install step: the same commit makes the same bytes, wherever and
# whenever it is released.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$src" log -1 --format=%ct 2>/dev/null) ||
    fail "$src is not a git clone: set SOURCE_DATE_EPOCH to the release's time (seconds since 1970)"
fi
export SOURCE_DATE_EPOCH

# One line a build: the folder (linux-* or windows-*, as its packages are
# named) and its configure options.
release_builds=(
  "linux-x86_64 -DGRADEBOOK_LINUX_RELEASE=ON"
  "linux-arm64 -DGRADEBOOK_LINUX_RELEASE=ON -DCMAKE_TOOLCHAIN_FILE=$src/cmake/aarch64-linux-gnu.cmake"
  "windows-x86_64 -DCMAKE_TOOLCHAIN_FILE=$src/cmake/mingw-w64.cmake"
  "windows-x86 -DCMAKE_TOOLCHAIN_FILE=$src/cmake/mingw-w64-i686.cmake"
)

for build in "${release_builds[@]}"; do
  read -r name options <<<"$build"
  dir="$builds/$name"
  echo "release: $name in $dir"
  # shellcheck disable=SC2086  # the options are words
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DGRADEBOOK_WERROR=ON \
    -DGRADEBOOK_TESTS=OFF -DGRADEBOOK_BENCH=OFF $options >/dev/null
  cmake --build "$dir" -j"$(nproc)" >/dev/null
  # CPack names each package it makes: those are this build's.
  made=$(cmake --build "$dir" --target package | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
  case "$name" in
    linux-*) kinds='\.deb$ \.rpm$ \.tar\.gz$' ;;
    windows-*) kinds='\.zip$ \.exe$' ;;
    *) fail "$name: a build's name starts with linux- or windows-" ;;
  esac
  for kind in $kinds; do
    grep -q "$kind" <<<"$made" || fail "$name made no ${kind//[\\$]/} package (made: ${made:-none})"
  done
  # Its archive is named by system and architecture, as the build is, and
  # holds one folder of its own name.
  archive=$(grep -E "/gradebook-[^/]*-$name\.(tar\.gz|zip)\$" <<<"$made") ||
    fail "$name made no archive named gradebook-VERSION-$name (made: $made)"
  folder=$(basename "$archive")
  folder=${folder%.tar.gz}
  folder=${folder%.zip}
  case "$archive" in
    *.zip) tops=$(unzip -Z1 "$archive" | cut -d/ -f1 | sort -u) ;;
    *) tops=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u) ;;
  esac
  [ "$tops" = "$folder" ] || fail "$archive holds $(paste -sd" " <<<"$tops"), not one folder $folder"
  while read -r package; do
    cp "$package" "$out/"
  done <<<"$made"
done

(cd "$out" && sha256sum -- * >SHA256SUMS && sha256sum --quiet -c SHA256SUMS)
echo "release: in $out:"
cat "$out/SHA256SUMS"
