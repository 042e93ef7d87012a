#!/usr/bin/env bash
# Installs the Debian packages that the build and every test need, when
# any is missing. Needs root (apt-get); does nothing when all are there.
#   bash tests/install_packages.sh           # install what is missing
#   bash tests/install_packages.sh --check   # exit 1 when something is missing
set -euo pipefail
packages=(
  cmake g++ clang libgtest-dev libgmock-dev libbenchmark-dev libc-bin
  tmux                                          # the test in a real terminal
  strace                                        # out.dat synced before its rename
  libclang-rt-14-dev                            # libFuzzer and the sanitizers for clang
  g++-mingw-w64-x86-64 wine64 wine64-preloader  # the Windows build and its tests
  g++-mingw-w64-i686 wine32:i386                # the 32-bit Windows build and its tests
  dpkg-dev lintian                              # the .deb and its check
  rpm rpmlint                                   # the .rpm, its check and its install
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu  # the ARM64 build
  qemu-user-static                              # which runs under qemu
  file binutils                                 # the release programs: static (file, readelf)
  man-db groff-base                             # the man pages' check (man, preconv)
  unzip python3-pefile nsis                     # the Windows packages and their checks
  librsvg2-bin                                  # the Windows icon's drawings (make_icon.sh)
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
[ "${1:-}" = --check ] && { echo "missing packages: ${missing[*]}"; exit 1; }
export DEBIAN_FRONTEND=noninteractive
# wine32:i386 is of the i386 architecture, which apt must know before its update.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
