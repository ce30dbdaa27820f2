# The Windows platform file's own tests (included by the top CMakeLists.txt
# when WIN32): GoogleTest from Debian's own sources (libgtest-dev ships
# them), cross-built with the same toolchain; make test-windows runs the
# program under Wine.
set(ZENTAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZENTAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own code is not held to the project's warnings.
target_compile_options(gtest PRIVATE -w)
target_compile_options(gtest_main PRIVATE -w)
add_executable(test_platform_win32 ${CMAKE_SOURCE_DIR}/tests/windows/platform_win32_test.cpp)
target_link_libraries(test_platform_win32 PRIVATE zentar_dos gtest gtest_main)
