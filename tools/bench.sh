#!/usr/bin/env bash
# Builds the suite in release mode and runs the benchmarks: the report in both
# evaluations for 10 to 2730 studies, and the peak memory of a full run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" test
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-release" --target report_bench zelvant2
"$root/build-release/bench/report_bench" --benchmark_color=false "$@"
bash "$root/bench/peak_memory.sh" "$root/build-release/bin"
