# The Windows build's platform files (included by dos/CMakeLists.txt when
# WIN32): dos/platform/win32*.cpp stand in for the POSIX ones.
list(APPEND DOS_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32_main.c
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32_termination.cpp)

