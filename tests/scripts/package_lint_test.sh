#!/usr/bin/env bash
# The Debian package that package_make left in BUILD_DIR/package-test/, checked as Debian checks its
# own: lintian (-EvIL +pedantic) says no error, no warning and nothing of hardening (its one override
# aside); hardening-check passes on every program and on the Qt module; the copyright file carries
# LICENSE's terms, the changelog is one dpkg reads with this version, and there are no maintainer
# scripts, since the package has nothing to do when it is installed or removed.
#   package_lint_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1
build=$2
skip=77
for tool in lintian hardening-check dpkg-parsechangelog objdump; do
    if ! command -v "$tool" >/dev/null; then
        echo "package_lint_test: skipped: $tool is not installed"
        exit "$skip"
    fi
done
source "$(dirname "$0")/check.sh"
deb=$(ls "$build"/package-test/vasto-tile_*.deb 2>/dev/null | head -n 1)
check "package_make left a package" test -n "$deb"
[ -n "$deb" ] || finish package_lint
work=$(mktemp -d "${TMPDIR:-/tmp}/vasto-package-lint.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ---- lintian
lintian -EvIL +pedantic "$deb" >"$work/lintian.log" 2>&1
grep -v '^N: ' "$work/lintian.log"
check "lintian reports no error and no warning" test -z "$(grep -E '^[EW]: ' "$work/lintian.log")"
check "nor anything of hardening" test -z "$(grep -E '^[A-Z]: .*hardening-' "$work/lintian.log")"
check "and its override is used" test -z "$(grep -E 'unused-override|mismatched-override' "$work/lintian.log")"

# ---- hardening-check on every program and shared object
root=$work/root
dpkg-deb -x "$deb" "$root"
elves=()
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | xargs)" = "7f 45 4c 46" ] && elves+=("$file")
done < <(find "$root" -type f -print0 | sort -z)
for program in picsmith picsmith-batch vasto-install vasto-startup vasto-support vasto-tile; do
    check "bin/$program is a program of the package" test -x "$root/usr/bin/$program"
done
for elf in "${elves[@]}"; do
    name=${elf#"$root"/}
    # Debian 12's C library links its start files, built without control-flow protection, into every
    # program, so that no program made there carries the marking of it: that one check is left to the
    # code itself below.
    hardening-check --nocfprotection "$elf" >"$work/hardening.log" 2>&1
    status=$?
    [ "$status" -eq 0 ] || cat "$work/hardening.log"
    check "hardening-check passes on $name" test "$status" -eq 0
    # -fcf-protection puts a landing pad (endbr64) at every function that may be called indirectly;
    # without it only the compiler's own start files bring two.
    if [ "$(uname -m)" = x86_64 ]; then
        code=$(objdump -d --no-show-raw-insn "$elf")
        pads=$(grep -c $'\tendbr64' <<<"$code")
        returns=$(grep -c $'\tret' <<<"$code")
        check "$name has its landing pads ($pads for $returns returns)" test "$((pads * 2))" -ge "$returns"
    fi
done
check "every program and the Qt module were found to check (${#elves[@]})" test "${#elves[@]}" -ge 7

# ---- Copyright and changelog
doc=$root/usr/share/doc/vasto-tile
check "the copyright file is machine-readable" \
    test "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# The stand-alone License paragraph's text, as a paragraph of its own follows a blank line.
terms=$(awk 'found; /^License: Expat$/ && previous == "" { found = 1 } { previous = $0 }' "$doc/copyright" |
    sed 's/^ //; s/^\.$//')
check "it holds LICENSE's terms" test "$terms" = "$(sed '1,/^Copyright (c)/d' "$source/LICENSE" | sed '1{/^$/d}')"
check "it names the copyright holders" grep -qx 'Copyright: 2026 The VASTO-TILE developers' "$doc/copyright"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
version=$(dpkg-deb -f "$deb" Version)
check "the changelog's newest entry is this version" \
    test "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" = "$version"
check "it names the maintainer" \
    test "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer)" = "$(dpkg-deb -f "$deb" Maintainer)"

# ---- Nothing runs at install or removal
dpkg-deb -e "$deb" "$work/control"
check "no maintainer scripts" test -z "$(ls "$work/control" | grep -E '^(pre|post)(inst|rm)$')"
finish package_lint
