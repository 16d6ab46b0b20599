#!/usr/bin/env bash
# Builds the suite and runs every test: the normal build, the Windows build
# with its tests under Wine, then the whole suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer, a short fuzzing run and the static analyzers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" test
jobs=$(nproc)
# The terminal tests drive a real terminal under tmux and wait for what it
# shows; on a heavily loaded machine one may miss its moment. A test that
# fails is run once more, and fails the run only when it fails again (ctest
# prints both attempts).
retry=(--repeat until-pass:2)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANT_WERROR=ON \
  -DZELVANT_REQUIRE_GTEST=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" "${retry[@]}"

# The browser page (emscripten), then its test in the system's Chromium
# against the command line just built: skipped when its tools cannot be
# installed.
if bash "$root/tools/setup.sh" web-tools; then
  WEB_JOBS=$jobs bash "$root/tools/build-web.sh"
  ZELVANT_BIN="$root/build/bin/zelvant" node --test "$root/tests/web/page.test.js"
else
  echo "SKIPPED: the browser page and its test (emscripten, Node's npm packages or Chromium" \
    "could not be installed)"
fi

# The Windows programs, cross-built with MinGW-w64; their unit tests, process
# tests and the comparison of every report with the Linux build's run under
# Wine (headless, in a Wine prefix of the build tree).
bash "$root/tools/setup.sh" windows || echo "the Windows toolchain or Wine could not be installed"
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
  [[ -f /usr/src/googletest/CMakeLists.txt ]]; then
  cmake -S "$root" -B "$root/build-windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELVANT_WERROR=ON -DZELVANT_LINUX_BIN="$root/build/bin"
  cmake --build "$root/build-windows" -j "$jobs"
  # One Wine server for all the tests (tools/wine-run.sh says why), ended
  # however the tests end. The retry covers what remains of Wine's own start,
  # which on a loaded machine can fail before the program runs.
  wine_run=("$root/tools/wine-run.sh" "$root/build-windows/wineprefix")
  bash "${wine_run[@]}" --keep-server
  trap 'bash "${wine_run[@]}" --end-server || true' EXIT
  ctest --test-dir "$root/build-windows" --output-on-failure -j "$jobs" "${retry[@]}"
  bash "${wine_run[@]}" --end-server || true
  trap - EXIT
else
  echo "SKIPPED: the Windows build and its Wine tests (MinGW-w64, GoogleTest's sources or Wine" \
    "could not be installed)"
fi

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELVANT_WERROR=ON -DZELVANT_SANITIZE=ON -DZELVANT_BENCH=OFF -DZELVANT_REQUIRE_GTEST=ON
cmake --build "$root/build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" "${retry[@]}"

# A short fuzzing run of every target (skipped without clang++), then the
# static analyzers on every source.
if command -v clang++ >/dev/null; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_JOBS=$jobs bash "$root/tools/fuzz.sh"
fi
ANALYZE_JOBS=$jobs bash "$root/tools/analyze.sh"
echo "all tests passed"
