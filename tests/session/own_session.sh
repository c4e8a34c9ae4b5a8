#!/usr/bin/env bash
# Runs one test in a session of its own, so that no test touches the user's:
#   own_session.sh COMMAND [ARG...]
# COMMAND gets a fresh HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR, removed
# afterwards. A test that changed the caller's autostart folder or VASTO-TILE data folder fails, whatever
# its own status.
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: own_session.sh COMMAND [ARG...]" >&2
    exit 2
fi

# The caller's folders, found as the desktop finds them (a relative XDG value counts as unset).
xdg_or() { case "${1:-}" in /*) echo "$1" ;; *) echo "$2" ;; esac }
watched=()
if [ -n "${HOME:-}" ]; then
    watched=("$(xdg_or "${XDG_CONFIG_HOME:-}" "$HOME/.config")/autostart"
             "$(xdg_or "${XDG_DATA_HOME:-}" "$HOME/.local/share")/vasto-tile")
fi
# What a write leaves: every entry a few levels down, with its kind, size, time and link target. The
# user's own running tiles only read the settings, which touches the store's shared-memory file, and
# hold their lock files: those two are not a test's doing.
state() {
    local dir
    for dir in "${watched[@]}"; do
        echo "== $dir"
        [ -e "$dir" ] || continue
        find "$dir" -maxdepth 4 -not -name '*-shm' -not -name '*.lock' -printf '%P %y %s %T@ %l\n' 2>/dev/null |
            LC_ALL=C sort
    done
}
before=$(state)

session=$(mktemp -d "${TMPDIR:-/tmp}/vasto-session.XXXXXX") || exit 1
trap 'rm -rf "$session"' EXIT
mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache"
mkdir -m 700 "$session/runtime"
HOME=$session/home XDG_CONFIG_HOME=$session/config XDG_DATA_HOME=$session/data \
    XDG_CACHE_HOME=$session/cache XDG_RUNTIME_DIR=$session/runtime "$@"
status=$?

after=$(state)
if [ "$before" != "$after" ]; then
    echo "own_session.sh: the test changed the user's own folders:" >&2
    diff <(echo "$before") <(echo "$after") >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
