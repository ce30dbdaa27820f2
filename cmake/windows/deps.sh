#!/bin/sh
# Builds the static mingw libraries that Debian does not ship for Windows
# (SDL2, libpng, giflib) from Debian's own source packages, at the versions
# that the Linux build uses, with the project's mingw toolchain file.
#   cmake/windows/deps.sh BUILD_FOLDER
# leaves BUILD_FOLDER/deps/prefix (include/, lib/, lib/pkgconfig/) and the
# stamp BUILD_FOLDER/deps/prefix/.done; a second run with the stamp does
# nothing. The machine's own apt lists are not touched: apt reads a source
# list of this project's, with lists and caches under BUILD_FOLDER/deps/apt.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
deps="$build/deps"
prefix="$deps/prefix"
[ -f "$prefix/.done" ] && exit 0
jobs=${JOBS:-4}
toolchain="$top/cmake/x86_64-w64-mingw32.cmake"

mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src" "$prefix"
cp "$here/sources.list" "$deps/apt/sources.list"
apt_options="-o Dir::Etc::SourceList=$deps/apt/sources.list -o Dir::Etc::SourceParts=- \
  -o Dir::State::Lists=$deps/apt/lists -o Dir::Cache=$deps/apt/cache -o APT::Sandbox::User=root"
# shellcheck disable=SC2086
flock /tmp/apt.lock apt-get -qq $apt_options update

# The source package and version of an installed -dev package.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}\n' "$1" | head -n 1; }

fetch() {
  dir="$deps/src/$1"
  if [ ! -d "$dir" ]; then
    rm -rf "$deps/src/fetch" && mkdir -p "$deps/src/fetch"
    # shellcheck disable=SC2086
    (cd "$deps/src/fetch" && apt-get -qq $apt_options source "$(source_of "$2")" >/dev/null)
    mv "$(find "$deps/src/fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$dir"
    rm -rf "$deps/src/fetch"
  fi
  echo "$dir"
}

cmake_static() {  # source folder, name, cmake options...
  src=$1; name=$2; shift 2
  cmake -S "$src" -B "$deps/build-$name" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZENTAR_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$deps/build-$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build-$name" >/dev/null
}

echo "Building SDL2 for Windows ($(source_of libsdl2-dev))"
sdl=$(fetch sdl2 libsdl2-dev)
# The window uses SDL's video and events only: no sound, joysticks, haptics or sensors.
cmake_static "$sdl" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF

echo "Building libpng for Windows ($(source_of libpng-dev))"
png=$(fetch libpng libpng-dev)
cmake_static "$png" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

echo "Building giflib for Windows ($(source_of libgif-dev))"
gif=$(fetch giflib libgif-dev)
# giflib's own Makefile builds for the host; its library is these few files.
mkdir -p "$deps/build-giflib"
for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
  x86_64-w64-mingw32-gcc-posix -O2 -c "$gif/$c.c" -o "$deps/build-giflib/$c.o"
done
rm -f "$prefix/lib/libgif.a"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libgif.a" "$deps"/build-giflib/*.o
cp "$gif/gif_lib.h" "$prefix/include/"

touch "$prefix/.done"
