#!/usr/bin/env bash
# Checks of the packages as users get them, run by CTest (tests/CMakeLists.txt):
#   check.sh man PAGE [--chinese]          the page formats without a warning
#                                          (the Chinese one without a space
#                                          after full-width punctuation)
#   check.sh deb DEB VERSION [RUNNER]      lintian finds no error, no warning,
#                                          no hardening tag and no unused
#                                          override; unpacked, the
#                                          program and its pages work
#   check.sh rpm RPM VERSION RPMLINTRC [RUNNER]
#                                          rpmlint finds no error; installed
#                                          into a root of its own, the program
#                                          works
#   check.sh tgz TGZ VERSION DIR [RUNNER]  unpacks into DIR (for the end-to-end
#                                          tests): one folder of the archive's
#                                          name with everything; the program
#                                          works
#   check.sh compiled LIBRARY              the release build's code was compiled
#                                          with the stack protector and
#                                          _FORTIFY_SOURCE
# The Linux programs must be static and hardened; RUNNER (qemu) runs one of
# another architecture.
#   check.sh unzip ZIP DIR                 unpacks the .zip into DIR (for the
#                                          Windows end-to-end tests)
#   check.sh version EXE PYTHON VERSION    the .exe's version resource
#   check.sh program EXE PYTHON ARCH DIR   the .exe's imports (against
#                                          DIR/imports.txt), hardening, icon,
#                                          manifest
#   check.sh installer SETUP WINE VERSION PYTHON ARCH
#                                          installs silently under Wine, runs
#                                          the installed program, uninstalls
#   check.sh replace SETUP64 SETUP32 WINE PYTHON
#                                          each installer replaces the other
#   check.sh icon PACKER ICO PYTHON        the committed icon is what PACKER
#                                          makes of the committed drawings,
#                                          each size in the form Windows reads
#   check.sh home SETUP WINE VERSION PYTHON ARCH
#                                          the installer check in WINE's prefix,
#                                          made anew, with HOME a folder holding
#                                          grade books, which stay as they were
set -euo pipefail
version_line() { printf 'gradebook %s\n' "$1"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

here=$(cd "$(dirname "$0")" && pwd)
wine_path() { printf 'Z:%s' "$1" | tr / '\\'; }
# The uninstall entry's values, NAME=VALUE a line (a number as dword:HEX);
# nothing when there is none. Exported, not queried: reg query would write
# them in the console's code page.
uninstall_entry() {
  local file="$scratch/entry.reg"
  rm -f "$file"
  "$1" reg export 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\gradebook' \
    "$(wine_path "$file")" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r' |
    sed -n 's/^"\([A-Za-z]*\)"="\{0,1\}\(.*\)$/\1=\2/p' | sed 's/"$//; s/\\\\/\\/g'
}
# An installer or uninstaller, silent: nothing of the test's is handed on, for
# it may start Wine's desktop process, which outlives it by seconds and
# would hold the test's output open that long.
setup_program() { "$wine" "$@" </dev/null >/dev/null 2>&1; }
# The strings of a shortcut (the shell link format, MS-SHLLINK), one a line:
# "working directory: ...", "icon: ...".
shortcut_strings() {
  "$python" - "$1" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", b, 0x14)[0]
pos = 0x4C
if flags & 0x1:  # a target ID list
    pos += 2 + struct.unpack_from("<H", b, pos)[0]
if flags & 0x2:  # link info
    pos += struct.unpack_from("<I", b, pos)[0]
unicode = flags & 0x80
names = {0x4: "name", 0x8: "relative path", 0x10: "working directory", 0x20: "arguments",
         0x40: "icon"}
for bit, name in names.items():
    if flags & bit:
        n = struct.unpack_from("<H", b, pos)[0] * (2 if unicode else 1)
        text = b[pos + 2:pos + 2 + n].decode("utf-16-le" if unicode else "latin-1")
        pos += 2 + n
        print(f"{name}: {text.rstrip(chr(0))}")
PY
}

# A run that only ends: choice 0 shows the closing banner.
expect_menu_and_banner() {
  local out=$1
  grep -q 'Zelmorvati' <<<"$out" || fail "no menu in: $out"
  grep -q -- '-----\*\*\*\*\*' <<<"$out" || fail "no closing banner in: $out"
}

# The release program: static, it starts on any distribution; it shows
# its version, adds a record and lists it.
check_linux_program() {
  local exe=$1 version=$2 runner=${3:-} info dynamic out
  info=$(file -b "$exe")
  grep -q 'static-pie linked' <<<"$info" || fail "$exe is not static-pie: $info"
  dynamic=$(readelf -d "$exe")
  if grep -q NEEDED <<<"$dynamic"; then fail "$exe needs shared libraries: $dynamic"; fi
  # Lintian checks these for dynamically linked programs only.
  readelf -lW "$exe" | grep -q GNU_RELRO || fail "$exe has no read-only relocations (-z relro)"
  grep -q 'FLAGS_1.*NOW' <<<"$dynamic" || fail "$exe is not bound at once (-z now): $dynamic"
  local run=("$exe")
  [ -z "$runner" ] || run=("$runner" "$exe")
  [ "$("${run[@]}" --version)" = "$(version_line "$version")" ] || fail "--version: $("${run[@]}" --version)"
  mkdir -p "$scratch/run"
  out=$(cd "$scratch/run" && printf '1\n1001 a 85 20240101\n\n' | "${run[@]}" && printf '2\n' | "${run[@]}")
  expect_menu_and_banner "$out"
  grep -q $'1001\ta\t85.0\t20240101' <<<"$out" || fail "the record added is not listed: $out"
  # On a distribution whose locale files the static C library cannot load
  # (another glibc's), the locale's name still makes a UTF-8 console: the
  # locale files hidden here under an empty folder (as root only).
  if [ "$(id -u)" = 0 ]; then
    out=$(cd "$scratch/run" && printf '0\n' | LC_ALL=C.UTF-8 unshare -m sh -c \
      'mount -t tmpfs none /usr/lib/locale && exec "$@"' sh "${run[@]}")
    grep -q '请输入您接下来想进行的操作' <<<"$out" || fail "no UTF-8 menu without the locale files: $out"
  fi
  rm -rf "$scratch/run"
}

# A package's README is for its users: the version, where the program and
# its guide are, and nothing of building it.
check_users_readme() {
  local readme=$1 version=$2 names=$3
  grep -q "^gradebook $version：" "$readme" || fail "$readme does not name the version"
  for want in 使用说明.md "$names"; do
    grep -qF "$want" "$readme" || fail "$readme does not name $want"
  done
  if grep -Eq 'cmake|ctest|run_all|src/' "$readme"; then fail "$readme is a developers' README"; fi
}

# man prints troff's warnings on standard error, which must stay empty; the
# Chinese page goes through preconv, as man-db's own pipeline does.
check_man() {
  local page=$1 err
  if [ "${2:-}" = --chinese ]; then
    err=$(preconv -e UTF-8 "$page" | MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null)
    # troff puts a space where a source line ends: Chinese wants none after
    # its punctuation.
    local spaced
    spaced=$(preconv -e UTF-8 "$page" | MANWIDTH=80 man -l - 2>/dev/null |
      LC_ALL=C.UTF-8 grep -E '[，。、；：！？（）“”《》「」…] ' || true)
    [ -z "$spaced" ] || fail "man $page: a space after full-width punctuation: $spaced"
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
    deb=$2 version=$3 runner=${4:-}
    # -I: the hardening tags are of the info level.
    lintian_out=$(lintian -I --info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
    echo "lintian: ${lintian_out:-no remarks}"
    if grep -q '^[EW]:' <<<"$lintian_out"; then fail "lintian reports errors or warnings"; fi
    if grep -q 'hardening-' <<<"$lintian_out"; then fail "lintian reports missing hardening"; fi
    # An override stands only where lintian raises its tag.
    if grep -q 'unused-override' <<<"$lintian_out"; then fail "lintian finds an override unused"; fi
    dpkg-deb --info "$deb"
    dpkg -x "$deb" "$scratch/root"
    check_linux_program "$scratch/root/usr/bin/gradebook" "$version" "$runner"
    # Installed pages are gzipped; the same checks on what was installed.
    zcat "$scratch/root/usr/share/man/man1/gradebook.1.gz" >"$scratch/en.1"
    zcat "$scratch/root/usr/share/man/zh_CN/man1/gradebook.1.gz" >"$scratch/zh.1"
    check_man "$scratch/en.1"
    check_man "$scratch/zh.1" --chinese
    for f in copyright changelog.gz README.txt 使用说明.md; do
      [ -s "$scratch/root/usr/share/doc/gradebook/$f" ] || fail "no /usr/share/doc/gradebook/$f"
    done
    check_users_readme "$scratch/root/usr/share/doc/gradebook/README.txt" "$version" /usr/bin/gradebook
    ;;
  rpm)
    rpm=$2 version=$3 rpmlintrc=$4 runner=${5:-}
    # rpmlint keeps a spelling dictionary in ~/.config and has rpm open its
    # database, ~/.rpmdb on Debian: both go to a home of the test's.
    mkdir "$scratch/home"
    rpmlint_out=$(HOME="$scratch/home" XDG_CONFIG_HOME='' rpmlint -c "$rpmlintrc" "$rpm" 2>&1 || true)
    echo "$rpmlint_out"
    if grep -q ': E: ' <<<"$rpmlint_out"; then fail "rpmlint reports errors"; fi
    grep -q ' 0 errors' <<<"$rpmlint_out" || fail "rpmlint did not check $rpm"
    # As a user would, into a root of its own (which has no C library to
    # depend on); a package of another architecture, for qemu to run.
    mkdir "$scratch/root"
    install=(rpm --root "$scratch/root" --dbpath /var/lib/rpm --nodeps -i)
    [ -z "$runner" ] || install+=(--ignorearch)
    "${install[@]}" "$rpm" 2>&1 | grep -v 'use Alien\|know what you are doing' || true
    rpm --root "$scratch/root" --dbpath /var/lib/rpm -q gradebook || fail "$rpm is not installed"
    check_linux_program "$scratch/root/usr/bin/gradebook" "$version" "$runner"
    for f in usr/share/man/man1/gradebook.1.gz usr/share/man/zh_CN/man1/gradebook.1.gz \
             usr/share/doc/gradebook/copyright usr/share/doc/gradebook/使用说明.md \
             usr/share/doc/gradebook/README.txt; do
      [ -s "$scratch/root/$f" ] || fail "$rpm installed no /$f"
    done
    check_users_readme "$scratch/root/usr/share/doc/gradebook/README.txt" "$version" /usr/bin/gradebook
    ;;
  tgz)
    tgz=$2 version=$3 dir=$4 runner=${5:-}
    name=$(basename "$tgz" .tar.gz)
    rm -rf "$dir"
    mkdir -p "$dir"
    tar -xzf "$tgz" -C "$dir"
    [ "$(ls "$dir")" = "$name" ] || fail "$tgz does not hold one folder $name: $(ls "$dir")"
    for f in gradebook LICENSE 使用说明.md gradebook.1 gradebook.zh_CN.1 README.txt; do
      [ -s "$dir/$name/$f" ] || fail "$f is not in $tgz"
    done
    check_users_readme "$dir/$name/README.txt" "$version" gradebook.zh_CN.1
    check_man "$dir/$name/gradebook.1"
    check_man "$dir/$name/gradebook.zh_CN.1" --chinese
    check_linux_program "$dir/$name/gradebook" "$version" "$runner"
    ;;
  compiled)
    # Calls that only the stack protector and _FORTIFY_SOURCE make (the
    # linked program is stripped; the C library's own would not tell).
    symbols=$(nm -A "$2")
    grep -q ' U __stack_chk_fail$' <<<"$symbols" || fail "$2: no stack protector"
    grep -Eq ' U __[a-z]+_chk$' <<<"$symbols" || fail "$2: no fortified calls"
    ;;
  unzip)
    zip=$2 dir=$3
    rm -rf "$dir"
    mkdir -p "$dir"
    # Explorer shows a name right only when the zip marks it as UTF-8
    # (general purpose flag bit 11); unzip then makes the same name here.
    unzip -q "$zip" -d "$dir"
    # One folder, named as the archive is.
    name=$(basename "$zip" .zip)
    [ "$(ls -A "$dir")" = "$name" ] || fail "$zip holds $(ls -A "$dir"), not one folder $name"
    for f in gradebook.exe 使用说明.txt LICENSE.txt README.txt; do
      [ -s "$dir/$name/$f" ] || fail "$f is not in $zip"
    done
    [ "$(find "$dir/$name" -type f | wc -l)" = 4 ] || fail "more than those four in $zip"
    for text in 使用说明.txt README.txt; do
      text="$dir/$name/$text"
      [ "$(head -c 3 "$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$text has no BOM"
      if grep -qv $'\r$' "$text"; then fail "a line of $text does not end in CR LF"; fi
    done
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
  program)
    exe=$2 python=$3 arch=$4 dir=$5
    "$python" "$here/pe_check.py" imports "$exe" "$dir/imports.txt"
    "$python" "$here/pe_check.py" hardening "$exe" "$arch"
    "$python" "$here/pe_check.py" icon "$exe" "$dir/gradebook.ico"
    "$python" "$here/pe_check.py" manifest "$exe"
    ;;
  installer)
    setup=$2 wine=$3 want=$4 python=$5 arch=$6
    target="$scratch/安装"
    # /D= takes the rest of the command line as it is, so no space in it:
    # the .zip's test covers such a path.
    setup_program "$setup" /S "/D=$(wine_path "$target")"
    exe="$target/gradebook.exe"
    [ -f "$exe" ] || fail "nothing installed in $target: $(ls -R "$scratch")"
    [ -f "$target/使用说明.txt" ] && [ -f "$target/uninstall.exe" ] || fail "files missing in $target"
    [ "$("$wine" "$exe" --version | tr -d '\r')" = "$(version_line "$want")" ] || fail "--version"
    "$python" "$here/pe_check.py" hardening "$exe" "$arch"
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
    workdir=$(shortcut_strings "$link" | sed -n 's/^working directory: //p')
    case "$workdir" in
      *\\Documents\\成绩册) ;;
      *) fail "the shortcut starts in '$workdir', not in Documents\\成绩册" ;;
    esac
    shortcut_strings "$link" | grep -q '^icon: .*\\gradebook.exe$' || fail "the shortcut has no icon"
    # The uninstall entry: the program's size and a help link, the guide.
    entry=$(uninstall_entry "$wine")
    echo "$entry"
    help=$(sed -n 's/^HelpLink=//p' <<<"$entry")
    [ "$help" = "$(wine_path "$target")\\使用说明.txt" ] || fail "the help link is '$help', not the guide"
    size=$(sed -n 's/^EstimatedSize=dword:\([0-9a-f]*\)$/\1/p' <<<"$entry")
    want_size=$(du -sk --apparent-size "$target" | cut -f1)
    [ -n "$size" ] && [ $((16#$size)) -gt 0 ] && [ $((16#$size)) -le $((want_size + 8)) ] ||
      fail "EstimatedSize ${size:-missing} KiB, the folder holds $want_size KiB"
    # A grade book in the working folder survives the uninstall.
    printf '1001  a     85.0  20240101\r\n' >"$user/out.txt"
    # _?= runs the uninstaller where it is, and waits for it.
    setup_program "$target/uninstall.exe" /S "_?=$(wine_path "$target")"
    [ ! -e "$exe" ] || fail "the uninstaller left gradebook.exe"
    [ -f "$user/out.txt" ] || fail "the uninstaller removed the user's grade book"
    rm -f "$user/out.txt"
    [ -z "$(uninstall_entry "$wine")" ] || fail "the uninstaller left its entry"
    ;;
  replace)
    setup64=$2 setup32=$3 wine=$4 python=$5
    first="$scratch/一"
    second="$scratch/二"
    machine() { "$python" -c 'import pefile, sys; print(hex(pefile.PE(sys.argv[1]).FILE_HEADER.Machine))' "$1"; }
    installed_at() { uninstall_entry "$wine" | sed -n 's/^InstallLocation=//p'; }
    # The 64-bit one where the user chose, then the 32-bit one without a
    # choice: it goes where the other is, and replaces it.
    setup_program "$setup64" /S "/D=$(wine_path "$first")"
    [ "$(machine "$first/gradebook.exe")" = 0x8664 ] || fail "the 64-bit installer put no 64-bit program"
    setup_program "$setup32" /S
    [ "$(machine "$first/gradebook.exe")" = 0x14c ] || fail "the 32-bit installer did not replace the 64-bit program"
    [ "$(installed_at)" = "$(wine_path "$first")" ] || fail "the entry says $(installed_at)"
    # The 64-bit one elsewhere: the 32-bit one goes, folder and all.
    setup_program "$setup64" /S "/D=$(wine_path "$second")"
    [ "$(machine "$second/gradebook.exe")" = 0x8664 ] || fail "no 64-bit program in $second"
    [ ! -e "$first" ] || fail "the 32-bit program was left in $first: $(ls "$first")"
    [ "$(installed_at)" = "$(wine_path "$second")" ] || fail "the entry says $(installed_at)"
    setup_program "$second/uninstall.exe" /S "_?=$(wine_path "$second")"
    [ -z "$(uninstall_entry "$wine")" ] || fail "the uninstaller left its entry"
    ;;
  icon)
    packer=$2 ico=$3 python=$4
    "$python" "$packer" pack "$scratch/gradebook.ico"
    cmp "$scratch/gradebook.ico" "$ico" ||
      fail "$ico is not what $packer makes of the drawings: run packaging/windows/make_icon.sh, and commit its output"
    "$python" "$packer" check "$ico"
    ;;
  home)
    setup=$2 wine=$3 want=$4 python=$5 arch=$6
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
    HOME="$home" bash "$0" installer "$setup" "$wine" "$want" "$python" "$arch"
    diff -r "$scratch/before" "$home" || fail "the installer test changed files in HOME"
    ;;
  *)
    fail "unknown check $1"
    ;;
esac
echo "ok: $1"
