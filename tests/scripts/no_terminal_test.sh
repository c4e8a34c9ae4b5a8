#!/usr/bin/env bash
# Where no pseudo-terminal can be opened (a container without /dev/pts), the terminal test of
# picsmith-batch skips and names why, instead of failing. Shown by hiding /dev/pts in a mount
# namespace of its own.
#   no_terminal_test.sh PICTURES_TESTS
set -uo pipefail
tests=$1
skip=77
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "no_terminal_test: skipped: a mount namespace needs root"
    exit "$skip"
fi
out=$(unshare --mount bash -c 'mount -t tmpfs tmpfs /dev/pts && exec "$@"' hide-pts \
    "$tests" --gtest_filter=Batch.FolderModeShowsItsProgressOnATerminal 2>&1)
status=$?
echo "$out"
source "$(dirname "$0")/check.sh"
check "the run passes" test "$status" -eq 0
check "the test is skipped" grep -q '\[  SKIPPED \] Batch.FolderModeShowsItsProgressOnATerminal' <<<"$out"
check "naming why" grep -q 'no pseudo-terminal can be opened here: [A-Za-z]' <<<"$out"
finish no_terminal
