#!/usr/bin/env bash
# Builds the suite and runs every test: the normal build, then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing
# run and the static analyzers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" test
jobs=$(nproc)

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVANT_WERROR=ON \
  -DZELVANT_REQUIRE_GTEST=ON
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELVANT_WERROR=ON -DZELVANT_SANITIZE=ON -DZELVANT_BENCH=OFF -DZELVANT_REQUIRE_GTEST=ON
cmake --build "$root/build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

# A short fuzzing run of every target (skipped without clang++), then the
# static analyzers on every source.
if command -v clang++ >/dev/null; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-60} FUZZ_JOBS=$jobs bash "$root/tools/fuzz.sh"
fi
ANALYZE_JOBS=$jobs bash "$root/tools/analyze.sh"
echo "all tests passed"
