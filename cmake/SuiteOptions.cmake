# SPDX-License-Identifier: GPL-3.0-or-later
# One interface target carries the language level, the warnings and the strictness defines;
# every library, program and test of the suite links it.
add_library(suite_options INTERFACE)
target_compile_features(suite_options INTERFACE cxx_std_20)
# Everything is included from the repository root: "game/Game.h", "fragtally/core/Parse.h".
target_include_directories(suite_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(suite_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                                -Wnon-virtual-dtor -Wold-style-cast)
target_compile_definitions(suite_options INTERFACE _GLIBCXX_ASSERTIONS)
if(SUITE_WERROR)
    target_compile_options(suite_options INTERFACE -Werror)
endif()
if(SUITE_SANITIZE)
    target_compile_options(suite_options INTERFACE -fsanitize=address,undefined
                                                    -fno-sanitize-recover=undefined
                                                    -fno-omit-frame-pointer)
    target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()
if(SUITE_FUZZ)
    # Every library is instrumented, so the fuzzers see the readers' branches, not only their own.
    target_compile_options(suite_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
    target_link_options(suite_options INTERFACE -fsanitize=address,undefined)
endif()
