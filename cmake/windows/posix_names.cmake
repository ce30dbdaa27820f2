# The files that still call POSIX's open() and unlink() themselves (the
# trace, the GIF recording, the window's screenshots) get them from
# dos/platform/win32_posix.h on Windows, given by the build (-include), so
# that they carry no Windows conditional. Only they: the header's macros
# would rename the C++ library's own open() where <fstream> is used.
# (Included by the top CMakeLists.txt when WIN32, after dos/.)
set(win32_posix_names -include ${CMAKE_SOURCE_DIR}/dos/platform/win32_posix.h)
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/dos/host/trace_file.cpp ${CMAKE_SOURCE_DIR}/dos/host/gif_recording.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR}/dos PROPERTIES COMPILE_OPTIONS "${win32_posix_names}")
set_source_files_properties(
  ${CMAKE_SOURCE_DIR}/dos/sdl/screen.cpp ${CMAKE_SOURCE_DIR}/dos/sdl/window.cpp
  ${CMAKE_SOURCE_DIR}/dos/sdl/window_capture.cpp
  DIRECTORY ${CMAKE_SOURCE_DIR}/dos/sdl PROPERTIES COMPILE_OPTIONS "${win32_posix_names}")
