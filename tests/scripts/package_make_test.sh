#!/usr/bin/env bash
# The Debian package of this build, as scripts/package makes it (of a plain Release build where this
# one is sanitized, whose package would need the sanitizers' libraries), into BUILD_DIR/package-test/
# for the package tests that follow. Packed twice, at different times and under different umasks, it
# is the same bytes, and every time in it is SOURCE_DATE_EPOCH, the last commit's: what one build
# packs to depends on nothing of the moment. (That the compiler makes the same programs twice is not
# shown here: both packings take the one build's programs.)
#   package_make_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source=$1
build=$2
skip=77
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "package_make_test: skipped: $tool is not installed"
        exit "$skip"
    fi
done
source "$(dirname "$0")/check.sh"
out=$build/package-test
work=$(mktemp -d "${TMPDIR:-/tmp}/vasto-package-make.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

if grep -qE '^VASTO_(SANITIZE|FUZZ):BOOL=ON' "$build/CMakeCache.txt"; then
    echo "(a sanitized build: the package is made of a plain Release build in build-package/)"
    from=$source/build-package
    (umask 022 && "$source/scripts/package" --out "$out") >"$work/first.log" 2>&1
else
    from=$build
    (umask 022 && "$source/scripts/package" --from "$from" --out "$out") >"$work/first.log" 2>&1
fi
status=$?
[ "$status" -eq 0 ] || tail -30 "$work/first.log"
check "scripts/package makes the package" test "$status" -eq 0
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$from/CMakeCache.txt")
deb=$out/vasto-tile_${version}_$(dpkg --print-architecture).deb
check "the package is named vasto-tile_VERSION_ARCH.deb" test -f "$deb"
[ -f "$deb" ] || finish package_make

# The second packing a second later at least, with a umask that would close every new folder.
first_done=$(date +%s)
until [ "$(date +%s)" -gt "$first_done" ]; do sleep 0.2; done
(umask 077 && "$source/scripts/package" --from "$from" --out "$work/second") >"$work/second.log" 2>&1 ||
    tail -30 "$work/second.log"
second=$work/second/$(basename "$deb")
sha256sum "$deb" "$second" 2>&1
check "packed again, it is the same bytes" cmp -s "$deb" "$second"

# Every time in it, of the files and of the package's control files, is the last commit's.
if epoch=$(git -C "$source" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
    expected=$(date -u -d "@$epoch" +%FT%T)
    times() { "$@" | TZ=UTC tar -tv --full-time | awk '{ print $4 "T" $5 }' | sort -u | xargs; }
    check "the files' times are the last commit's, $expected" \
        test "$(times dpkg-deb --fsys-tarfile "$deb")" = "$expected"
    check "so are the control files'" test "$(times dpkg-deb --ctrl-tarfile "$deb")" = "$expected"
else
    echo "(no git history here: the times are the newest release's)"
fi
finish package_make
