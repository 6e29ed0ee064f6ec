# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./run and ./test: install the Debian packages that are missing, then configure and
# build the suite into build/. Sourced, not run.

SUITE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SUITE_BUILD=${SUITE_BUILD:-$SUITE_ROOT/build}
SUITE_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev
                libzip-dev libgtest-dev libbenchmark-dev fonts-dejavu-core help2man
                desktop-file-utils appstream python3 chromium)

suite_install_missing() {
    local missing=() pkg
    for pkg in "${SUITE_PACKAGES[@]}"; do
        [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = 'install ok installed' ] ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

# suite_build [extra cmake arguments...]
suite_build() {
    cmake -S "$SUITE_ROOT" -B "$SUITE_BUILD" -G Ninja -Wno-dev "$@" >/dev/null &&
        cmake --build "$SUITE_BUILD" --parallel "$(nproc)"
}
