# The Windows build's settings (included by the top CMakeLists.txt when
# WIN32): the front ends are linked in (there are no modules on Windows),
# there is no terminal front end, and the programs are linked statically, so
# that they import Windows' own DLLs only. The system's calls are
# dos/platform's (win32*.cpp): no other file calls POSIX names that Windows
# lacks.
set(ZENTAR_FRONT_END_MODULES OFF)
set(ZENTAR_TERMINAL OFF)
# Nor are there terminals: --help leaves the terminal's rows and endings out.
add_compile_definitions(ZENTAR_WITHOUT_TERMINAL)
# The data files and the window's icon come from a native build of the same
# sources, as the data tools cannot run here.
set(ZENTAR_NATIVE_BUILD "" CACHE PATH "The native build whose data files and icon the Windows build takes")
if(NOT ZENTAR_NATIVE_BUILD)
  message(FATAL_ERROR "The Windows build needs -DZENTAR_NATIVE_BUILD=<a native build folder>")
endif()
set(ZENTAR_NATIVE_DATA_DIR ${ZENTAR_NATIVE_BUILD}/data CACHE PATH "" FORCE)
# Static libraries bring their own needs (libpng's zlib).
set(PKG_CONFIG_ARGN --static CACHE STRING "Arguments for pkg-config")
# The zip keeps the data files beside the programs (dos/system/data_files.cpp).
add_compile_definitions(ZENTAR_INSTALLED_DATA_DIR=".")
# Windows has no console fonts of its own to read: the zip ships Debian's
# (cmake/windows/package.cmake), among the data files.
add_compile_definitions(ZENTAR_BUILD_FONT="CONSOLE.PSF")
# Windows 7's calls and up; UTF-16 for the Win32 calls.
add_compile_definitions(_WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE)
# Every file is opened in binary: bytes are never translated (binmode.o).
# Static libraries only (mingw's platform file would take libz.dll.a first),
# and the symbols left out of the shipped programs.
add_link_options(-static -static-libgcc -static-libstdc++ -l:binmode.o -s)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# pkg-config answers for the mingw libraries only (set again here: a first
# configure runs the toolchain file before the cache holds its folders).
set(ENV{PKG_CONFIG_LIBDIR} "${ZENTAR_WINDOWS_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
