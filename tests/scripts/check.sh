# Shared by the shell tests, sourced: `check WHAT CONDITION...` runs CONDITION and says "ok: WHAT" or
# "FAILED: WHAT"; `finish NAME` tells the test's one result in a line and exits with it.
# shellcheck shell=bash
failed=0
check() { # check WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failed=1; fi
}
finish() { # finish NAME
    [ "$failed" -eq 0 ] && echo "$1: 1 passed, 0 failed" || echo "$1: 0 passed, 1 failed"
    exit "$failed"
}
