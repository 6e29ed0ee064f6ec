# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build, for ./test --windows; sourced after setup.sh. MinGW-w64 cross-compiles every
# core library, platform/ without its ui, the command-line programs (fragtally, coatsmith derive,
# wzzip) and their tests into build-windows/, and Wine runs the tests. libzip and zlib are built
# for Windows from Debian's source packages, googletest from Debian's googletest sources.

SUITE_WINDOWS_BUILD=${SUITE_WINDOWS_BUILD:-$SUITE_ROOT/build-windows}
SUITE_WINDOWS_DEPS=$SUITE_WINDOWS_BUILD/deps
SUITE_WINDOWS_PACKAGES=(cmake ninja-build pkg-config dpkg-dev g++-mingw-w64-x86-64-posix wine
                        wine64 googletest)
SUITE_MINGW=x86_64-w64-mingw32

suite_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs deb-src entries: those of the system's own releases are added beside its
# deb ones (the release itself, not its security updates, which libzip and zlib's build needs not).
windows_add_sources() {
    grep -Eqs '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/* &&
        return 0
    echo "Adding deb-src entries for apt-get source"
    local entries
    entries=$(for f in /etc/apt/sources.list.d/*.sources; do
                  [ -e "$f" ] && awk 'BEGIN { RS = ""; ORS = "\n\n" }
                      /Types: deb/ && !/debian-security/ { sub(/Types: deb/, "Types: deb-src"); print }' "$f"
              done)
    if [ -n "$entries" ]; then
        echo "$entries" | suite_root tee /etc/apt/sources.list.d/q3suite-deb-src.sources >/dev/null
    else
        sed -n '/debian-security/!s/^deb /deb-src /p' /etc/apt/sources.list |
            suite_root tee /etc/apt/sources.list.d/q3suite-deb-src.list >/dev/null
    fi
    suite_root apt-get -o DPkg::Lock::Timeout=600 update -q >/dev/null
}

windows_install_missing() {
    local SUITE_PACKAGES=("${SUITE_WINDOWS_PACKAGES[@]}")
    suite_install_missing
}

# windows_build_source NAME: the Debian source package NAME, fetched once and built for Windows
# into the deps folder (a stamp says it was).
windows_build_source() {
    local name=$1 src=$SUITE_WINDOWS_DEPS/src
    [ -e "$SUITE_WINDOWS_DEPS/.built-$name" ] && return 0
    mkdir -p "$src" && (cd "$src" && apt-get source -q --only-source "$name" >/dev/null) || return 1
    local folder
    folder=$(find "$src" -maxdepth 1 -type d -name "$name-*" | sort | tail -n 1)
    echo "Building $name for Windows from $(basename "$folder")"
    case $name in
    zlib)
        (cd "$folder" && CHOST=$SUITE_MINGW CC=$SUITE_MINGW-gcc-posix AR=$SUITE_MINGW-ar \
            RANLIB=$SUITE_MINGW-ranlib ./configure --static --prefix="$SUITE_WINDOWS_DEPS" &&
            make -j"$(nproc)" libz.a && make install) >"$src/$name.log" 2>&1 ;;
    libzip)
        windows_cmake_library "$folder" -DBUILD_SHARED_LIBS=OFF -DENABLE_COMMONCRYPTO=OFF \
            -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
            -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF \
            -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >"$src/$name.log" 2>&1 ;;
    esac || { echo "Building $name failed: see $src/$name.log"; return 1; }
    touch "$SUITE_WINDOWS_DEPS/.built-$name"
}

# windows_cmake_library SOURCE [cmake arguments...]: a CMake project built for Windows and
# installed into the deps folder.
windows_cmake_library() {
    local source=$1 build=$SUITE_WINDOWS_DEPS/build/$(basename "$1")
    shift
    cmake -S "$source" -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DSUITE_WINDOWS_DEPS="$SUITE_WINDOWS_DEPS" -DCMAKE_INSTALL_PREFIX="$SUITE_WINDOWS_DEPS" \
        "$@" && cmake --build "$build" && cmake --install "$build"
}

windows_build_dependencies() {
    windows_build_source zlib && windows_build_source libzip || return 1
    [ -e "$SUITE_WINDOWS_DEPS/.built-googletest" ] && return 0
    echo "Building googletest for Windows"
    windows_cmake_library /usr/src/googletest -DBUILD_GMOCK=OFF \
        >"$SUITE_WINDOWS_DEPS/googletest.log" 2>&1 ||
        { echo "Building googletest failed: see $SUITE_WINDOWS_DEPS/googletest.log"; return 1; }
    touch "$SUITE_WINDOWS_DEPS/.built-googletest"
}

# Wine's folder for the tests is made before the build, whose test discovery runs Wine at once
# in several processes.
windows_prepare_wine() {
    export WINEPREFIX=$SUITE_WINDOWS_BUILD/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    [ -e "$WINEPREFIX/system.reg" ] || { wineboot --init && wineserver --wait; } >/dev/null 2>&1
}

windows_build() {
    cmake -S "$SUITE_ROOT" -B "$SUITE_WINDOWS_BUILD" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$SUITE_ROOT/cmake/mingw-w64-x86_64.cmake" \
        -DSUITE_WINDOWS_DEPS="$SUITE_WINDOWS_DEPS" -DSUITE_CORE_ONLY=ON -DSUITE_WERROR=ON \
        "$@" >/dev/null &&
        cmake --build "$SUITE_WINDOWS_BUILD" --parallel "$(nproc)"
}

# windows_test [ctest arguments...]: the tests under Wine, one wine server kept for the run, and
# Wine's own services started before it: started by a test, they would hold its output open.
# A server still running in the prefix (the build's test discovery, a run cut short) is ended
# first: a second persistent one would not start.
windows_test() {
    wineserver --kill 2>/dev/null || true
    wineserver --persistent
    wine wineboot >/dev/null 2>&1
    local status=0
    (cd "$SUITE_WINDOWS_BUILD" && ctest --output-on-failure --parallel "$(nproc)" "$@") || status=$?
    wineserver --kill
    return $status
}

# windows_native_fragtally: the fragtally of this system's own build (./test's), or one built
# for the comparison below where there is none.
windows_native_fragtally() {
    local native=$SUITE_BUILD/fragtally/ui/fragtally
    if [ ! -x "$native" ]; then
        native=$SUITE_WINDOWS_BUILD/native/fragtally/ui/fragtally
        cmake -S "$SUITE_ROOT" -B "$SUITE_WINDOWS_BUILD/native" -G Ninja -Wno-dev \
            -DSUITE_CORE_ONLY=ON -DBUILD_TESTING=OFF >/dev/null &&
            cmake --build "$SUITE_WINDOWS_BUILD/native" --target fragtally >/dev/null || return 1
    fi
    echo "$native"
}

# windows_compare_data_files: every console and server log the tests hold, parsed by the
# Windows fragtally under Wine and by this system's own, for the first player a kill line
# names: games.dat and totals.dat must be the same byte for byte.
windows_compare_data_files() {
    local native windows=$SUITE_WINDOWS_BUILD/fragtally/ui/fragtally.exe work log name player
    native=$(windows_native_fragtally) || { echo "Cannot build the native fragtally"; return 1; }
    work=$(mktemp -d)
    local logs=0 differ=0
    while read -r log; do
        name=$(basename "$log")
        # (none for a log without kill lines: the default player then)
        player=$(sed -n 's/^.*Kill: [0-9]* [0-9]* [0-9]*: \(.*\) killed .* by MOD_[A-Z_]*\r*$/\1/p' \
                     "$log" | grep -vx '<world>' | head -n 1) || true
        for side in native windows; do
            rm -rf "${work:?}/$side" && mkdir -p "$work/$side/data" "$work/$side/logs"
            cp "$log" "$work/$side/logs/$name"
            # fragtally.ini: its header line, the log folder's 256 bytes, the player's 64.
            { printf '//machine generated, do not edit\r\n'; head -c 256 /dev/zero
              printf '%s' "$player"; head -c $((64 - ${#player})) /dev/zero; } \
                >"$work/$side/data/fragtally.ini"
        done
        # Whatever each says, the files it leaves are what is compared.
        "$native" --data "$work/native/data" parse "$work/native/logs/$name" >/dev/null 2>&1 || true
        wine "$windows" --data "Z:$work/windows/data" parse "Z:$work/windows/logs/$name" \
            >/dev/null 2>&1 || true
        for file in games.dat totals.dat; do
            if ! cmp -s "$work/native/data/$file" "$work/windows/data/$file"; then
                echo "fragtally's $file of ${log#"$SUITE_ROOT"/} differs between Linux and Windows"
                differ=$((differ + 1))
            fi
        done
        logs=$((logs + 1))
    done < <(find "$SUITE_ROOT/fragtally/tests" -name '*.log' | sort)
    rm -rf "$work"
    [ "$differ" -eq 0 ] && echo "fragtally's games.dat and totals.dat of $logs logs: the same on Linux and Windows"
    return "$differ"
}
