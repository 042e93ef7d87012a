#!/usr/bin/env bash
# Draws the icon of gradebook.exe and of its shortcut from gradebook.svg
# beside it, at each size (librsvg2-bin's rsvg-convert), into icon/SIZE.png,
# and packs them into gradebook.ico (pack_icon.py, Python alone). The
# drawings and the .ico are committed, so that building needs neither; the
# test command checks that the .ico is what pack_icon.py makes of them:
#   bash packaging/windows/make_icon.sh     # after a change to gradebook.svg
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/icon"
for size in $(python3 "$here/pack_icon.py" sizes); do
  rsvg-convert -w "$size" -h "$size" "$here/gradebook.svg" -o "$here/icon/$size.png"
done
python3 "$here/pack_icon.py" pack "$here/gradebook.ico"
python3 "$here/pack_icon.py" check "$here/gradebook.ico"
