#!/usr/bin/env bash
# Exhaustive check that the Windows build rounds log, exp and sqrt as the
# Linux build does: every one of the 2^32 single-precision inputs, converted
# to double, through the function, back to single, with the build's flags;
# the Windows program runs under Wine. Prints the blocks that differ and exits
# 1 if any does. About 40 s on 15 cores; not part of tools/test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-math
mkdir -p "$out"
source=$root/tools/math_identity/math_identity.cc
flags=(-std=c++20 -O2 -ffp-contract=off -fno-fast-math)
g++ "${flags[@]}" -pthread "$source" -o "$out/math_identity"
x86_64-w64-mingw32-g++-posix "${flags[@]}" -msse2 -mfpmath=sse -D__USE_MINGW_ANSI_STDIO=1 -static \
  "$source" -o "$out/math_identity.exe"
"$out/math_identity" >"$out/linux.txt"
"$root/tools/wine-run.sh" "$out/wineprefix" "$out/math_identity.exe" | tr -d '\r' >"$out/windows.txt"
if ! diff "$out/linux.txt" "$out/windows.txt"; then
  echo "log, exp or sqrt differ between the Linux and the Windows build (blocks above)" >&2
  exit 1
fi
echo "log, exp and sqrt agree for all 2^32 single-precision inputs ($(wc -l <"$out/linux.txt") blocks)"
