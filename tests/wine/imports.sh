#!/usr/bin/env bash
# The Windows programs need no DLL beyond those of Windows itself: the C++
# runtime, libgcc and the thread library are linked in.
source "$(dirname "$0")/lib.sh"
allowed='KERNEL32.dll msvcrt.dll SHELL32.dll'
for program in zelvant2 zelvant5 zelvant4 main zelvant; do
  imports=$(x86_64-w64-mingw32-objdump -p "$ZELVANT_BIN/$program.exe" | awk '/DLL Name:/ {print $3}')
  [[ -n $imports ]] || fail "$program.exe: no import table read"
  for dll in $imports; do
    [[ " $allowed " == *" $dll "* ]] || fail "$program.exe imports $dll"
  done
  # The numbers' functions are the runtime's own, linked in, never msvcrt.dll's.
  for function in log exp sqrt strtof; do
    x86_64-w64-mingw32-objdump -p "$ZELVANT_BIN/$program.exe" | grep -qw "$function" &&
      fail "$program.exe imports $function"
  done
done
finish
