#!/usr/bin/env bash
# Makes gradebook.ico, the icon of gradebook.exe and of its shortcut, from
# gradebook.svg beside it (librsvg2-bin's rsvg-convert draws each size,
# ImageMagick packs them). The .ico is committed, so that building needs
# neither; the test command checks that it is this script's output:
#   bash packaging/windows/make_icon.sh          # rewrite gradebook.ico
#   bash packaging/windows/make_icon.sh OUT.ico  # write it elsewhere
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/gradebook.ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sizes Explorer, the Start menu and the taskbar ask for, at 100% to 200%.
pngs=()
for size in 16 20 24 32 40 48 64 256; do
  rsvg-convert -w "$size" -h "$size" "$here/gradebook.svg" -o "$work/$size.png"
  pngs+=("$work/$size.png")
done
# No dates or other chunks that would make each run's bytes differ.
convert "${pngs[@]}" -define png:exclude-chunks=date,time +set date:create +set date:modify \
  "$work/gradebook.ico"
mv "$work/gradebook.ico" "$out"
