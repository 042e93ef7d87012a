#!/usr/bin/env bash
# Checks of the packages as users get them, run by CTest (tests/CMakeLists.txt):
#   check.sh man PAGE [--chinese]          the page formats without a warning
#   check.sh deb DEB                       lintian finds no error; unpacked, the
#                                          program and its pages work
#   check.sh tgz TGZ                       unpacked, the program works
#   check.sh unzip ZIP DIR                 unpacks the .zip into DIR (for the
#                                          Windows end-to-end tests)
#   check.sh version EXE PYTHON VERSION    the .exe's version resource
#   check.sh installer SETUP WINE VERSION PYTHON
#                                          installs silently under Wine, runs
#                                          the installed program, uninstalls
#   check.sh home SETUP WINE VERSION PYTHON
#                                          the installer check in WINE's prefix,
#                                          made anew, with HOME a folder holding
#                                          grade books, which stay as they were
set -euo pipefail
version_line() { printf 'gradebook %s\n' "$1"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A run that only ends: choice 0 shows the closing banner.
expect_menu_and_banner() {
  local out=$1
  grep -q 'Zelmorvati' <<<"$out" || fail "no menu in: $out"
  grep -q -- '-----\*\*\*\*\*' <<<"$out" || fail "no closing banner in: $out"
}

# man prints troff's warnings on standard error, which must stay empty; the
# Chinese page goes through preconv, as man-db's own pipeline does.
check_man() {
  local page=$1 err
  if [ "${2:-}" = --chinese ]; then
    err=$(preconv -e UTF-8 "$page" | MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
  else
    err=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  fi
  [ -z "$err" ] || fail "man $page: $err"
}

case "$1" in
  man)
    check_man "$2" "${3:-}"
    ;;
  deb)
    deb=$2
    lintian_out=$(lintian --info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    echo "lintian: ${lintian_out:-no remarks}"
    if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi
    dpkg-deb --info "$deb"
    dpkg -x "$deb" "$scratch/root"
    exe="$scratch/root/usr/bin/gradebook"
    [ "$("$exe" --version)" = "$(version_line "$3")" ] || fail "--version: $("$exe" --version)"
    mkdir "$scratch/run"
    out=$(cd "$scratch/run" && printf '1\n1001 a 85 20240101\n\n' | "$exe" && printf '2\n' | "$exe")
    expect_menu_and_banner "$out"
    grep -q $'1001\ta\t85.0\t20240101' <<<"$out" || fail "the record added is not listed: $out"
    # Installed pages are gzipped; the same checks on what was installed.
    zcat "$scratch/root/usr/share/man/man1/gradebook.1.gz" >"$scratch/en.1"
    zcat "$scratch/root/usr/share/man/zh_CN/man1/gradebook.1.gz" >"$scratch/zh.1"
    check_man "$scratch/en.1"
    check_man "$scratch/zh.1" --chinese
    for f in copyright changelog.gz README.md 使用说明.md; do
      [ -s "$scratch/root/usr/share/doc/gradebook/$f" ] || fail "no /usr/share/doc/gradebook/$f"
    done
    ;;
  tgz)
    tar -xzf "$2" -C "$scratch"
    exe=$(echo "$scratch"/*/bin/gradebook)
    [ "$("$exe" --version)" = "$(version_line "$3")" ] || fail "--version: $("$exe" --version)"
    out=$(cd "$scratch" && printf '0\n' | "$exe")
    expect_menu_and_banner "$out"
    ;;
  unzip)
    zip=$2 dir=$3
    rm -rf "$dir"
    mkdir -p "$dir"
    # Explorer shows a name right only when the zip marks it as UTF-8
    # (general purpose flag bit 11); unzip then makes the same name here.
    unzip -q "$zip" -d "$dir"
    for f in gradebook.exe 使用说明.txt LICENSE.txt; do
      [ -s "$dir"/*/"$f" ] || fail "$f is not in $zip"
    done
    guide=$(echo "$dir"/*/使用说明.txt)
    [ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the guide has no BOM"
    if grep -qv $'\r$' "$guide"; then fail "a line of the guide does not end in CR LF"; fi
    ;;
  version)
    exe=$2 python=$3 want=$4
    "$python" - "$exe" "$want" <<'PY'
import sys, pefile
exe, want = sys.argv[1], sys.argv[2]
pe = pefile.PE(exe)
strings = {}
for info in getattr(pe, "FileInfo", []) or []:
    for entry in info:
        for table in getattr(entry, "StringTable", []):
            strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
print(strings)
fixed = pe.VS_FIXEDFILEINFO[0]
file_version = "%d.%d.%d" % (fixed.FileVersionMS >> 16, fixed.FileVersionMS & 0xFFFF,
                             fixed.FileVersionLS >> 16)
assert file_version == want, file_version
for key in ("FileVersion", "ProductVersion"):
    assert strings.get(key) == want, (key, strings.get(key))
for key in ("FileDescription", "ProductName", "LegalCopyright"):
    assert strings.get(key), key
assert "The gradebook authors" in strings["LegalCopyright"]
PY
    ;;
  installer)
    setup=$2 wine=$3 want=$4 python=$5
    target="$scratch/安装"
    # /D= takes the rest of the command line as it is, so no space in it:
    # the .zip's test covers such a path.
    wine_path() { printf 'Z:%s' "$1" | tr / '\\'; }
    "$wine" "$setup" /S "/D=$(wine_path "$target")"
    exe="$target/gradebook.exe"
    [ -f "$exe" ] || fail "nothing installed in $target: $(ls -R "$scratch")"
    [ -f "$target/使用说明.txt" ] && [ -f "$target/uninstall.exe" ] || fail "files missing in $target"
    [ "$("$wine" "$exe" --version | tr -d '\r')" = "$(version_line "$want")" ] || fail "--version"
    out=$(cd "$scratch" && printf '0\n' | "$wine" "$exe")
    expect_menu_and_banner "$out"
    prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$wine")
    user=
    for d in "$prefix"/drive_c/users/*/Documents/成绩册; do [ -d "$d" ] && user=$d; done
    [ -n "$user" ] || fail "the installer made no Documents\\成绩册"
    link=$(echo "$prefix"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs/成绩册/成绩册.lnk)
    [ -f "$link" ] || fail "no Start-menu shortcut"
    # The shortcut starts the program in that folder: its working directory
    # (a string of the shell link format, MS-SHLLINK).
    workdir=$("$python" - "$link" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", b, 0x14)[0]
pos = 0x4C
if flags & 0x1:  # a target ID list
    pos += 2 + struct.unpack_from("<H", b, pos)[0]
if flags & 0x2:  # link info
    pos += struct.unpack_from("<I", b, pos)[0]
unicode = flags & 0x80
for bit in (0x4, 0x8, 0x10):  # name, relative path, working directory
    if flags & bit:
        n = struct.unpack_from("<H", b, pos)[0] * (2 if unicode else 1)
        text = b[pos + 2:pos + 2 + n].decode("utf-16-le" if unicode else "latin-1")
        pos += 2 + n
        if bit == 0x10:
            print(text.rstrip("\0"))
PY
)
    case "$workdir" in
      *\\Documents\\成绩册) ;;
      *) fail "the shortcut starts in '$workdir', not in Documents\\成绩册" ;;
    esac
    # A grade book in the working folder survives the uninstall.
    printf '1001  a     85.0  20240101\r\n' >"$user/out.txt"
    # _?= runs the uninstaller where it is, and waits for it.
    "$wine" "$target/uninstall.exe" /S "_?=$(wine_path "$target")"
    [ ! -e "$exe" ] || fail "the uninstaller left gradebook.exe"
    [ -f "$user/out.txt" ] || fail "the uninstaller removed the user's grade book"
    rm -f "$user/out.txt"
    ;;
  home)
    setup=$2 wine=$3 want=$4 python=$5
    # Where Wine would put a user's Documents: the home itself, or its
    # Documents folder when there is one.
    home="$scratch/home"
    mkdir -p "$home/成绩册" "$home/Documents/成绩册"
    printf '1001  \xd5\xc5\xc8\xfd  85.3  20240101\r\n' >"$home/成绩册/out.txt"
    printf '1002  \xc0\xee\xcb\xc4  59.5  20240102\r\n' >"$home/Documents/成绩册/out.txt"
    cp -a "$home" "$scratch/before"
    prefix=$(sed -n "s/^export WINEPREFIX='\(.*\)'$/\1/p" "$wine")
    [ -n "$prefix" ] || fail "no prefix in $wine"
    # A fresh machine's prefix: made in this user's world.
    rm -rf "$prefix"
    trap 'HOME="$home" "$wine" --stop || true; rm -rf "$prefix" "$scratch"' EXIT
    HOME="$home" "$wine" --start || fail "the Wine prefix $prefix cannot be made"
    HOME="$home" bash "$0" installer "$setup" "$wine" "$want" "$python"
    diff -r "$scratch/before" "$home" || fail "the installer test changed files in HOME"
    ;;
  *)
    fail "unknown check $1"
    ;;
esac
echo "ok: $1"
