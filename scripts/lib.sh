# Shared by the scripts: install what is missing, configure, build.
# shellcheck shell=bash

VASTO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# What building and running need; what the tests add; what making the Debian package adds.
VASTO_RUN_PACKAGES=$VASTO_ROOT/scripts/packages.txt
VASTO_TEST_PACKAGES=$VASTO_ROOT/scripts/packages-test.txt
VASTO_PACKAGE_PACKAGES=$VASTO_ROOT/scripts/packages-package.txt

# vasto_missing_packages [LIST...]: the packages of the lists (by default scripts/packages.txt) that are
# not installed, one a line; nothing at all when every one is.
vasto_missing_packages() {
    local lists=("$@") pkg status missing=()
    [ "${#lists[@]}" -gt 0 ] || lists=("$VASTO_RUN_PACKAGES")
    while read -r pkg; do
        pkg=${pkg%%#*}
        pkg=${pkg//[[:space:]]/}
        [ -n "$pkg" ] || continue
        status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
        [ "$status" = "install ok installed" ] || missing+=("$pkg")
    done < <(cat "${lists[@]}")
    [ "${#missing[@]}" -eq 0 ] || printf '%s\n' "${missing[@]}"
}

# vasto_install_packages [LIST...]: installs what vasto_missing_packages names; with nothing missing it
# leaves the package manager alone.
vasto_install_packages() {
    local missing
    mapfile -t missing < <(vasto_missing_packages "$@")
    [ "${#missing[@]}" -gt 0 ] || return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them as root, then run this again:" >&2
        echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# vasto_configure BUILD_DIR [cmake options...]
vasto_configure() {
    local dir=$1
    shift
    cmake -S "$VASTO_ROOT" -B "$VASTO_ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# vasto_compile BUILD_DIR [TARGET...]: every target, or the ones named.
vasto_compile() {
    local dir=$1
    shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    cmake --build "$VASTO_ROOT/$dir" --parallel "$(nproc)" "${targets[@]}"
}

# vasto_build BUILD_DIR [cmake options...]: configure, then build every target.
vasto_build() {
    vasto_configure "$@"
    vasto_compile "$1"
}
