#!/usr/bin/env bash
# Checks of the documents against what they describe, run by CTest:
#   docs_check.sh readme README            at most 150 lines, the two
#                                          commands as they are, how to run
#                                          one test, links to files that exist
#   docs_check.sh man PAGE SECTION...      the page has these sections, in
#                                          this order, and no other; a
#                                          SECTION=TEXT holds TEXT
#   docs_check.sh guide RELEASE GUIDE...   every package of the release (its
#                                          SHA256SUMS) is named in each guide,
#                                          and no other package is
set -euo pipefail
fail() { echo "FAILED: $*" >&2; exit 1; }
check=$1

case "$check" in
  readme)
    readme=$2
    root=$(dirname "$readme")
    lines=$(wc -l <"$readme")
    [ "$lines" -le 150 ] || fail "$readme has $lines lines, more than 150"
    for command in \
      '    cmake -S . -B build-release && cmake --build build-release -j"$(nproc)" && ./build-release/gradebook' \
      '    bash tests/run_all.sh'; do
      grep -qxF -- "$command" "$readme" || fail "$readme has no line: $command"
    done
    grep -q '^    (cd build && ctest -R ' "$readme" || fail "$readme does not say how to run one test"
    # Links inside the repository: [text](path) or [text](path#anchor).
    while read -r target; do
      case "$target" in *://*) continue ;; esac
      [ -e "$root/$target" ] || fail "$readme links to $target, which is not there"
    done < <(grep -o '](\([^)#]*\)' "$readme" | sed 's/^](//')
    ;;
  man)
    page=$2
    shift 2
    sections=$(sed -n 's/^\.SH //p' "$page" | tr -d '"')
    want=""
    for section in "$@"; do
      name=${section%%=*}
      # A section named again, for another TEXT, is the one before.
      [ "$name" = "${last:-}" ] || want+="$name"$'\n'
      last=$name
      [ "$name" != "$section" ] || continue
      # SECTION=TEXT: the section's source holds TEXT.
      text=$(awk -v name="$name" '/^\.SH /{s=$0; sub(/^\.SH /,"",s); gsub(/"/,"",s); on=(s==name); next} on' "$page")
      grep -qF -- "${section#*=}" <<<"$text" || fail "$page: $name does not say ${section#*=}"
    done
    want=${want%$'\n'}
    [ "$sections" = "$want" ] || fail "$page has the sections
$sections
not
$want"
    ;;
  guide)
    release=$2
    shift 2
    [ -s "$release/SHA256SUMS" ] || fail "no $release/SHA256SUMS"
    made=$(awk '{print $2}' "$release/SHA256SUMS" | sort)
    for guide in "$@"; do
      # A package's name as a guide writes it: gradebook, a version, and
      # what ends every package's name.
      named=$(grep -oE 'gradebook[-_][0-9][0-9.]*[-_.][A-Za-z0-9_.-]*\.(deb|rpm|tar\.gz|zip|exe)' "$guide" |
        sort -u)
      for package in $made; do
        grep -qxF "$package" <<<"$named" || fail "$guide does not name $package"
      done
      for package in $named; do
        grep -qxF "$package" <<<"$made" || fail "$guide names $package, which the release does not make"
      done
    done
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "ok: $check"
