# Cross-build for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads
# flavour, g++-mingw-w64-x86-64-posix). Libraries come from the mingw tree
# (zlib from libz-mingw-w64-dev) and from build-windows/deps, where SDL2,
# libpng and giflib are built from Debian's own sources (cmake/windows/deps.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix)
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix)
# Where the libraries built here live; the deps script passes it, the
# program's build takes it from the cache.
set(ZENTAR_WINDOWS_DEPS "" CACHE PATH "Prefix of the mingw builds of SDL2, libpng and giflib")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZENTAR_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, so that no DLL but Windows' own is needed.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
# pkg-config answers for the mingw packages only.
set(ENV{PKG_CONFIG_LIBDIR} "${ZENTAR_WINDOWS_DEPS}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
