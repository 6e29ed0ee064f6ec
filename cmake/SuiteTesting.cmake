# SPDX-License-Identifier: GPL-3.0-or-later
if(NOT BUILD_TESTING)
    return()
endif()
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(SUITE_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
file(MAKE_DIRECTORY ${SUITE_SCREENSHOT_DIR})

# suite_core_test(NAME SOURCES... LIBS libs...): a GoogleTest program for a core library.
# SUITE_TEST_DATA_DIR points at the tests' own folder so fixtures can be read from data/.
function(suite_core_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_testsupport GTest::gtest_main
                                          suite_options)
    target_compile_definitions(${name} PRIVATE
        SUITE_TEST_DATA_DIR="${SUITE_HOST_ROOT}${CMAKE_CURRENT_SOURCE_DIR}/data")
    # Every test is named after its program ("fragtally_core_tests.ParseLog..."), so that
    # `ctest -R fragtally` runs all of one program's tests, core and window; a test that hangs
    # fails after ten minutes instead of holding the whole run.
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 600)
endfunction()

# suite_window_test(NAME SOURCES... LIBS libs...): a Qt Test program that drives a real window on
# the offscreen platform and saves its pictures to build/screenshots/.
function(suite_window_test name)
    if(SUITE_CORE_ONLY)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/platform/testsupport/QtEnvironment.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} suite_testsupport suite_ui Qt6::Test
                                          Qt6::Widgets suite_options)
    target_compile_definitions(${name} PRIVATE
        SUITE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        SUITE_SCREENSHOT_DIR="${SUITE_SCREENSHOT_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SUITE_UNATTENDED=1" TIMEOUT 300)
endfunction()
