#!/usr/bin/env bash
# scripts/lib.sh's package step: with every package of the list installed it never calls apt-get;
# with one missing it names exactly that one, from one list or several; the project's lists repeat no
# package.
#   package_check_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/lib.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An apt-get that only records how it was called.
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<FAKE
#!/bin/sh
echo "apt-get \$*" >>"$work/calls"
FAKE
chmod +x "$work/bin/apt-get"
PATH="$work/bin:$PATH"

source "$(dirname "$0")/check.sh"

# Every package of the project's own list that this machine has, with a comment and a blank line.
{
    echo "# installed ones"
    echo
    dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' $(grep -o '^[^#[:space:]]*' "$1/scripts/packages.txt") \
        2>/dev/null | awk '$1 == "ii" { print $2 }'
} >"$work/installed.txt"
check "the list holds installed packages" test "$(grep -c '^[a-z]' "$work/installed.txt")" -gt 0

check "nothing is missing, not even a blank line" test "$(vasto_missing_packages "$work/installed.txt" | wc -c)" -eq 0
check "the package step returns at once" vasto_install_packages "$work/installed.txt"
check "apt-get was not called" test ! -e "$work/calls"

cp "$work/installed.txt" "$work/one-missing.txt"
echo "vasto-no-such-package # not in any archive" >>"$work/one-missing.txt"
check "exactly the missing one is named" test "$(vasto_missing_packages "$work/one-missing.txt")" = vasto-no-such-package
# Several lists at once, as scripts/test gives them: what is missing in any of them is named.
check "several lists are read as one" \
    test "$(vasto_missing_packages "$work/installed.txt" "$work/one-missing.txt")" = vasto-no-such-package
# The project's lists split one set of packages: none is in two of them.
check "no package is in two lists" test -z "$(cat "$VASTO_RUN_PACKAGES" "$VASTO_TEST_PACKAGES" \
    "$VASTO_PACKAGE_PACKAGES" | grep -o '^[^#[:space:]]*' | sort | uniq -d)"
# As root the step installs it; otherwise it says what to run and stops.
set +e
(vasto_install_packages "$work/one-missing.txt") >"$work/out" 2>&1
status=$?
set -e
if [ "$(id -u)" -eq 0 ]; then
    check "root installs the missing one" grep -qx "apt-get install -y -qq --no-install-recommends vasto-no-such-package" "$work/calls"
else
    check "a user is told the line to run" grep -q "apt-get install -y --no-install-recommends vasto-no-such-package" "$work/out"
    check "and the step stops" test "$status" -ne 0
fi

finish package_check
