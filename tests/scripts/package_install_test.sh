#!/usr/bin/env bash
# The Debian package as a new user gets it: the one package_make left in BUILD_DIR/package-test/ (made
# by scripts/package), installed with apt-get on a fresh Debian 12 root (debootstrap minbase, from the
# mirror this machine's apt uses). There every program answers, the tool works, and the installer's
# first start prepares the install folder; the package installs again over itself, and a purge leaves
# none of its files behind.
#   package_install_test.sh SOURCE_DIR BUILD_DIR
# Every step is bounded in time and says so when it runs out; the root is removed afterwards.
set -uo pipefail
source=$1
build=$2
skip=77
for tool in debootstrap chroot dpkg-deb; do
    if ! command -v "$tool" >/dev/null; then
        echo "package_install_test: skipped: $tool is not installed"
        exit "$skip"
    fi
done
if [ "$(id -u)" -ne 0 ]; then
    echo "package_install_test: skipped: making a Debian root needs root"
    exit "$skip"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vasto-package.XXXXXX")
root=$work/root
cleanup() {
    umount "$root/proc" 2>/dev/null
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/check.sh"
# bounded SECONDS WHAT COMMAND...: runs COMMAND, its output in the log; a failure or a time-out is told
# with the end of the log, and ends the test.
bounded() {
    local seconds=$1 what=$2
    shift 2
    timeout "$seconds" "$@" >"$work/step.log" 2>&1
    local status=$?
    [ "$status" -eq 0 ] && return 0
    tail -20 "$work/step.log"
    if [ "$status" -eq 124 ]; then
        echo "FAILED: $what did not finish within $seconds s"
    else
        echo "FAILED: $what (status $status)"
    fi
    failed=1
    finish package_install
}

# ---- The package
deb=$(ls "$build"/package-test/vasto-tile_*.deb 2>/dev/null | head -n 1)
check "package_make left a package" test -n "$deb"
[ -n "$deb" ] || finish package_install
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
check "its dependencies are found from the programs: Qt and SQLite among them" \
    grep -q 'libqt6widgets6.*libsqlite3-0\|libsqlite3-0.*libqt6widgets6' <<<"$depends"
check "and are libraries, gio and Qt's image readers only" \
    test -z "$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -v '^lib' | grep -vx 'qt6-image-formats-plugins')"
check "libheif, which the programs load only for a HEIF picture, among them" grep -q 'libheif1' <<<"$depends"
check "lcms2, which they load only for a picture's own colour profile, among them" grep -q 'liblcms2-2' <<<"$depends"
check "it holds no test program" test -z "$(dpkg-deb -c "$deb" | grep -E '_tests|bench|gallery')"

# ---- A fresh Debian 12 root from this machine's mirror
mirror=$(awk -v RS= '/Suites:[^\n]*bookworm( |\n|$)/ && /URIs:/ { sub(/.*URIs: */, ""); sub(/[ \n].*/, ""); print; exit }' \
    /etc/apt/sources.list.d/*.sources 2>/dev/null)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
echo "mirror: $mirror"
bounded 900 "debootstrap of Debian 12 from $mirror" debootstrap --variant=minbase bookworm "$root" "$mirror"
# The machine's own Debian sources (updates, security) where it has them in this form.
for sources in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$sources" ] && cp "$sources" "$root/etc/apt/sources.list.d/" && : >"$root/etc/apt/sources.list"
done
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
mount -t proc proc "$root/proc" 2>/dev/null || echo "(no /proc in the root: mounting is not allowed here)"
cp "$deb" "$root/tmp/"
# A command in the root, with a new machine's environment.
in_root=(chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8)
in_root() { "${in_root[@]}" "$@"; }
bounded 300 "apt-get update in the root" "${in_root[@]}" apt-get update
bounded 900 "apt-get install of the package" "${in_root[@]}" DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "/tmp/$(basename "$deb")"

# ---- The installed suite on the new machine
programs="picsmith picsmith-batch vasto-install vasto-startup vasto-support vasto-tile"
for p in $programs; do
    check "$p --version answers" test "$(in_root "$p" --version)" = "$p (VASTO-TILE) $version"
done
help=$(in_root picsmith-batch --help)
check "picsmith-batch --help answers" grep -q '^Usage: picsmith-batch info FILE' <<<"$help"
check "picsmith-batch icon makes an icon of a sample" \
    in_root picsmith-batch icon /usr/share/vasto-tile/samples/sunset.bmp /tmp/sunset.ico
check "an icon file" test "$(head -c 4 "$root/tmp/sunset.ico" | od -An -tx1 | xargs)" = "00 00 01 00"
# Today's formats come through Qt's image readers, which the package must bring along.
if convert -size 16x16 xc:red "$root/tmp/red.webp" 2>/dev/null; then
    check "picsmith-batch reads a WebP picture there" in_root picsmith-batch icon /tmp/red.webp /tmp/red.ico
else
    echo "(no WebP picture made: ImageMagick's convert is missing)"
fi
# libheif is loaded only when a HEIF picture is read: the package names it itself.
check "picsmith-batch reads the HEIC sample there" \
    in_root picsmith-batch icon /usr/share/vasto-tile/samples/street.heic /tmp/street.ico
check "the menu entries are installed" test -f "$root/usr/share/applications/org.vastotile.VastoInstall.desktop"
check "the manual pages are installed, compressed" test -f "$root/usr/share/man/man1/picsmith-batch.1.gz"

# The installer's first start prepares C:\VASTO with links to the installed programs.
install_folder=$root/root/.local/share/vasto-tile/drive_c/VASTO
in_root QT_QPA_PLATFORM=offscreen timeout 120 vasto-install >"$work/installer.log" 2>&1 &
installer=$!
deadline=$((SECONDS + 120))
until [ -f "$install_folder/Vasto4.exe.lnk" ] || ! kill -0 "$installer" 2>/dev/null || [ "$SECONDS" -gt "$deadline" ]; do
    sleep 0.2
done
pkill -TERM -P "$installer" 2>/dev/null
kill "$installer" 2>/dev/null
wait "$installer" 2>/dev/null
check "the first start made the installer's shortcuts" test -f "$install_folder/Vasto4.exe.lnk"
check "Vasto1.exe is the installed tile program" test "$(readlink "$install_folder/Vasto1.exe")" = /usr/bin/vasto-tile
check "Support.exe is the installed Support" test "$(readlink "$install_folder/Support.exe")" = /usr/bin/vasto-support
[ "$failed" -eq 0 ] || cat "$work/installer.log"

# ---- Installed again over itself, then purged: none of its files is left, nor its own folders.
bounded 600 "apt-get install --reinstall of the package" "${in_root[@]}" DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --reinstall "/tmp/$(basename "$deb")"
check "vasto-tile --version answers after the reinstall" \
    test "$(in_root vasto-tile --version)" = "vasto-tile (VASTO-TILE) $version"
bounded 600 "apt-get purge of the package" "${in_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get purge -y vasto-tile
check "dpkg knows the package no more" test -z "$(in_root dpkg-query -W -f='${Status}' vasto-tile 2>/dev/null)"
left=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | while read -r file; do
    [ -e "$root$file" ] || [ -L "$root$file" ] && echo "$file"
done)
check "none of its files is left${left:+: $left}" test -z "$left"
for folder in /usr/share/vasto-tile /usr/lib/vasto-tile /usr/share/doc/vasto-tile; do
    check "$folder is gone" test ! -e "$root$folder"
done
finish package_install
