#!/bin/sh
# The Windows programs import Windows' own DLLs only: a DLL of a library
# (libwinpthread-1.dll, SDL2.dll, zlib1.dll, libstdc++-6.dll ...) would have
# to ship beside them, and the zip holds none.
#   tests/windows/imports.sh PROGRAM.exe...
set -eu
windows_dlls="advapi32 cfgmgr32 comdlg32 gdi32 hid imm32 kernel32 msvcrt ole32 oleaut32 \
  setupapi shell32 user32 version winmm ws2_32"
status=0
for program in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$imports" ] || { echo "FAIL $program: no import table read"; status=1; continue; }
  for dll in $imports; do
    name=$(echo "$dll" | tr 'A-Z' 'a-z' | sed 's/\.dll$//')
    case " $(echo $windows_dlls) " in
      *" $name "*) ;;
      *) echo "FAIL $program imports $dll, which is not one of Windows' own DLLs"; status=1;;
    esac
  done
  [ $status -ne 0 ] || echo "ok $program imports only Windows' DLLs:" $imports
done
exit $status
