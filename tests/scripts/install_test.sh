#!/usr/bin/env bash
# The install step: `cmake --install` puts the six programs under shared names into bin/, their help
# files, samples, menu entries, icons, metainfo and manual pages into share/, and nothing that only the
# tests need. The installed installer's first start prepares the install folder with links to the
# installed programs, and a start after the programs were moved repairs what points nowhere.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d)
program=
# cmake --install writes its list of installed files into the build tree: the user's list of a real
# install (what README's removal reads) is put back afterwards.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp -p "$manifest" "$work/manifest"
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null
    if [ -f "$work/manifest" ]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/usr

source "$(dirname "$0")/check.sh"

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    failed=1
    finish install
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# ---- What is installed
programs="picsmith picsmith-batch vasto-install vasto-startup vasto-support vasto-tile"
check "bin/ holds the six programs and nothing else" test "$(ls "$prefix/bin" | xargs)" = "$programs"
for p in $programs; do
    check "$p answers --version" test "$("$prefix/bin/$p" --version)" = "$p (VASTO-TILE) $version"
done
test_only=$(cd "$prefix" && find . -type f | grep -E 'test|bench|gallery|samples$|prepare|vasto-icons|help-pages|\.a$|/include/')
check "nothing that only the tests or the build need" test -z "$test_only"
check "the help files" test -f "$prefix/share/vasto-tile/vasto.hlp" -a -f "$prefix/share/vasto-tile/Picsmith.hlp" \
    -a -f "$prefix/share/vasto-tile/Support.hlp"
check "the sample pictures" test "$(ls "$prefix/share/vasto-tile/samples" | wc -l)" -ge 9

# ---- Menu entries, their icons and metainfo
entries=$(ls "$prefix/share/applications")
check "two menu entries" test "$(wc -w <<<"$entries")" -eq 2
for entry in $entries; do
    file=$prefix/share/applications/$entry
    id=${entry%.desktop}
    check "$entry validates" desktop-file-validate "$file"
    exec=$(sed -n 's/^Exec=//p' "$file")
    check "$entry starts an installed program ($exec)" test -x "$prefix/bin/$exec"
    icon=$(sed -n 's/^Icon=//p' "$file")
    for size in 16 22 24 32 48 64 128 256; do
        png=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png
        check "$icon is drawn at $size x $size" grep -q "PNG image data, $size x $size," <<<"$(file "$png")"
    done
    metainfo=$prefix/share/metainfo/$id.metainfo.xml
    check "$id's metainfo validates" appstreamcli validate --no-net "$metainfo" >"$work/appstream.log"
    check "$id's metainfo launches its entry" grep -qF "<launchable type=\"desktop-id\">$entry</launchable>" "$metainfo"
    check "$id's metainfo has this version" grep -qF "<release version=\"$version\"" "$metainfo"
done

# ---- Manual pages
for p in $programs; do
    page=$prefix/share/man/man1/$p.1
    check "$p(1) is there" test -f "$page"
    warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
    check "$p(1) formats without a warning" test -z "$warnings"
done
text=$(groff -man -Tutf8 "$prefix/share/man/man1/picsmith-batch.1" 2>/dev/null | col -b)
for option in $(grep -oh '"--[a-z][a-z-]*"' "$source"/tools/picsmith-batch/*.cpp | tr -d '"' | sort -u) --help --version; do
    check "picsmith-batch(1) explains $option" grep -qE -- "^ +$option( |$)" <<<"$text"
done

# ---- The installed installer's first start, from the menu (outside drive C:)
data=$work/data
install_folder=$data/vasto-tile/drive_c/VASTO
autostart=$XDG_CONFIG_HOME/autostart/vasto-tile-startup.desktop
# start_installer BIN CONDITION...: starts BIN/vasto-install, waits until CONDITION holds (at most 60 s),
# and ends it.
start_installer() {
    local bin=$1
    shift
    (cd "$work" && exec env XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen "$bin/vasto-install" >>"$work/installer.log" 2>&1) &
    program=$!
    local deadline=$((SECONDS + 60))
    until "$@"; do
        if ! kill -0 "$program" 2>/dev/null || [ "$SECONDS" -gt "$deadline" ]; then
            echo "vasto-install ended, or did not get there in 60 s"
            break
        fi
        sleep 0.1
    done
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=
}
link_of() { readlink "$install_folder/$1"; }
prepared() { [ -f "$install_folder/Vasto4.exe.lnk" ]; }
start_installer "$prefix/bin" prepared
for n in 1 2 3 4; do
    check "Vasto$n.exe is the installed tile program" test "$(link_of "Vasto$n.exe")" = "$prefix/bin/vasto-tile"
done
check "Support.exe is the installed Support" test "$(link_of Support.exe)" = "$prefix/bin/vasto-support"
check "the help file is the installed one" test "$(link_of vasto.hlp)" = "$prefix/share/vasto-tile/vasto.hlp"
check "the sample pictures are in C:\\VASTO\\Pictures" test "$(ls "$install_folder/Pictures" | wc -l)" -ge 9
check "the installer's own shortcuts are made" test -f "$install_folder/Vasto1.exe.lnk"

# A tile in the Startup folder, its log-on entry written by these programs; then the programs move.
cp "$install_folder/Vasto1.exe.lnk" "$data/vasto-tile/drive_c/WINDOWS/Start Menu/Programs/StartUp/"
mkdir -p "$(dirname "$autostart")"
printf '[Desktop Entry]\nType=Application\nName=VASTO-TILE Startup folder\nTryExec=%s\nExec="%s" "%s"\n' \
    "$prefix/bin/vasto-startup" "$prefix/bin/vasto-startup" "$data/vasto-tile" >"$autostart"
moved=$work/opt/vasto
mkdir -p "$work/opt"
mv "$prefix" "$moved"
repaired() { [ "$(link_of Vasto1.exe)" = "$moved/bin/vasto-tile" ] && grep -qxF "TryExec=$moved/bin/vasto-startup" "$autostart"; }
start_installer "$moved/bin" repaired
for n in 1 2 3 4; do
    check "Vasto$n.exe is repaired to the moved tile program" test "$(link_of "Vasto$n.exe")" = "$moved/bin/vasto-tile"
done
check "the log-on entry starts the moved vasto-startup" grep -qxF "TryExec=$moved/bin/vasto-startup" "$autostart"

finish install
