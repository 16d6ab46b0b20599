#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ in build-fuzz and runs each for a
# bounded time (FUZZ_SECONDS, default 60) on a copy of its seed corpus. A
# finding stops the run with the crashing input in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build=$root/build-fuzz
if ! command -v clang++ >/dev/null; then
  echo "clang++ not found: fuzzing skipped" >&2
  exit 0
fi
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELVANT_FUZZ=ON -DZELVANT_BENCH=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target fuzz_loader fuzz_formatter fuzz_analysis fuzz_sheet
mkdir -p "$build/findings"
for target in loader formatter analysis sheet; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$target/"* "$corpus/" 2>/dev/null || true
  echo "fuzz_$target: $seconds s"
  # Runs in the findings directory, so a crash leaves crash-* there.
  (cd "$build/findings" &&
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "$corpus")
done
echo "fuzzing found nothing"
