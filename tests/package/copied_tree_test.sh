#!/bin/sh
# A checkout copied with its build folder (cp -a): make in the copy makes the
# folder anew for the copy and writes nothing into the original tree; a make
# whose CMake fails there ends with a failure, never with status 0.
#   tests/package/copied_tree_test.sh BUILD_DIR SOURCE_DIR
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
if ! git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
  echo "SKIP: $SOURCE is no git checkout (its files are copied by git ls-files)"
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
fi

orig=$SCRATCH/orig
mkdir "$orig"
(cd "$SOURCE" && git ls-files -z | xargs -0 tar cf -) | tar xf - -C "$orig" || exit 1
make -C "$orig" build/CMakeCache.txt >"$SCRATCH/orig.log" 2>&1 ||
  { cat "$SCRATCH/orig.log"; echo "FAIL: the original tree does not configure"; exit 1; }
cp -a "$orig" "$SCRATCH/copy"
cp -a "$orig" "$SCRATCH/broken"
touch "$SCRATCH/stamp"
sleep 1

# The copy's build folder is made anew for the copy.
make -C "$SCRATCH/copy" JOBS=2 build/CMakeCache.txt >"$SCRATCH/copy.log" 2>&1 ||
  fail "make in the copy ended with $?: $(cat "$SCRATCH/copy.log")"
grep -q "build was made for the tree $orig, not for this one" "$SCRATCH/copy.log" ||
  fail "nothing says the folder is made anew: $(cat "$SCRATCH/copy.log")"
grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$SCRATCH/copy" "$SCRATCH/copy/build/CMakeCache.txt" ||
  fail "the copy's cache names $(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' \
    "$SCRATCH/copy/build/CMakeCache.txt")"
if grep -q "CMake Error" "$SCRATCH/copy.log"; then fail "CMake failed: $(cat "$SCRATCH/copy.log")"; fi

# Where CMake fails, so does the make (the target that packages, here).
echo 'message(FATAL_ERROR "a tree that does not configure")' >>"$SCRATCH/broken/CMakeLists.txt"
if make -C "$SCRATCH/broken" JOBS=2 deb >"$SCRATCH/broken.log" 2>&1; then
  fail "make deb ended with status 0 after CMake failed: $(cat "$SCRATCH/broken.log")"
fi
grep -q "a tree that does not configure" "$SCRATCH/broken.log" ||
  fail "the failure is not CMake's: $(cat "$SCRATCH/broken.log")"

# Nothing in the original tree was written.
changed=$(find "$orig" -newer "$SCRATCH/stamp" | head -n 5)
[ -z "$changed" ] || fail "written in the original tree: $changed"

[ $FAILED -eq 0 ] && echo "ok a copied tree builds in its own folder"
exit $FAILED
