# SPDX-License-Identifier: GPL-3.0-or-later
# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the posix
# thread model, which std::thread needs), as cmake/windows.sh runs it. Programs are linked
# statically, so that they run without the compiler's DLLs beside them; Wine runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

# The libraries built for the target (libzip, zlib, googletest) lie in SUITE_WINDOWS_DEPS; only
# they, and the compiler's own, are found, never the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${SUITE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The compiler checks read this file again in projects of their own, in the same process: they
# are handed the folder too, so that they do not point pkg-config elsewhere.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SUITE_WINDOWS_DEPS)
if(SUITE_WINDOWS_DEPS)
    set(ENV{PKG_CONFIG_LIBDIR} ${SUITE_WINDOWS_DEPS}/lib/pkgconfig)
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests (and the discovery of a GoogleTest program's tests) run under Wine, in a Wine folder of
# the build's own: never the user's ~/.wine. Wine's .NET and HTML engines are not wanted. wine-test
# starts the program again where Wine failed to start it.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
                                      WINEDLLOVERRIDES=mscoree,mshtml=
                                      ${CMAKE_CURRENT_LIST_DIR}/wine-test)

# Wine shows the build machine's root folder as the drive Z:, so paths that CMake knows (a test's
# data folder, a program a test starts) are handed to the tests on that drive, whatever drive
# their current folder is on.
set(SUITE_HOST_ROOT Z:)
