# Shared by the install and package checks: the build and source folders,
# a scratch folder removed at the end, and the install into it.
#   . lib.sh BUILD_DIR SOURCE_DIR
set -u
BUILD=$1
SOURCE=$2
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/zentar-package.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$SCRATCH"' EXIT
FAILED=0

fail() {
  echo "FAIL: $*" >&2
  FAILED=1
}

# install_into DESTDIR PREFIX: the build's install rules, staged in DESTDIR.
install_into() {
  DESTDIR=$1 cmake --install "$BUILD" --prefix "$2" >"$SCRATCH/install.log" 2>&1 ||
    { cat "$SCRATCH/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
}

# The files under a folder, one relative path a line, sorted.
file_list() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||' | LC_ALL=C sort
}

# The version the program says it is.
program_version() {
  "$BUILD/zentar" --version | sed -n 's/^zentar //p'
}

finish() {
  if [ "$FAILED" = 0 ]; then echo "OK"; fi
  exit "$FAILED"
}
