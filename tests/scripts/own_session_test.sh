#!/usr/bin/env bash
# own_session.sh: a test gets HOME and XDG folders of its own, removed afterwards, and fails when it
# changed the caller's autostart or data folder.
#   own_session_test.sh OWN_SESSION
set -uo pipefail
own_session=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
caller=$work/caller
mkdir -p "$caller/.config/autostart" "$caller/.local/share/vasto-tile"
echo "[Desktop Entry]" >"$caller/.config/autostart/someone-elses.desktop"
run() { env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_RUNTIME_DIR HOME="$caller" \
    TMPDIR="$work" "$own_session" "$@"; }

source "$(dirname "$0")/check.sh"

# What the test sees: its folders, each a folder, none the caller's.
seen=$(run bash -c 'for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR; do
    d=${!v}; [ -d "$d" ] && echo "$v=$d"; done; stat -c "runtime %a" "$XDG_RUNTIME_DIR"')
check "every folder is there" test "$(grep -c '=' <<<"$seen")" -eq 5
check "none is the caller's" test "$(grep -c "=$caller" <<<"$seen")" -eq 0
check "the runtime folder is the user's alone" grep -qx "runtime 700" <<<"$seen"
check "and all are removed afterwards" test -z "$(ls "$work" | grep -v '^caller$')"

# A test's own status passes through.
run bash -c 'exit 3'
check "a failing test fails" test $? -eq 3
run bash -c 'echo made >"$HOME/x"; mkdir -p "$XDG_CONFIG_HOME/autostart"; echo x >"$XDG_CONFIG_HOME/autostart/a.desktop"'
check "writing into its own folders is fine" test $? -eq 0

# Writes into the caller's folders fail the test, even one that ends well.
for target in "$caller/.config/autostart/vasto-tile-startup.desktop" "$caller/.local/share/vasto-tile/settings.db"; do
    out=$(run bash -c 'echo leak >"$1"' leak "$target" 2>&1)
    status=$?
    check "a write into ${target#"$caller"/} fails the test" test "$status" -ne 0
    check "and is named" grep -q "changed the user's own folders" <<<"$out"
    rm -f "$target"
done
# A change to an existing entry counts too.
out=$(run bash -c 'echo Hidden=true >>"$1"' change "$caller/.config/autostart/someone-elses.desktop" 2>&1)
check "a changed entry fails the test" test $? -ne 0

finish own_session
