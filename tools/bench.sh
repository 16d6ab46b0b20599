#!/usr/bin/env bash
# Builds the suite in release mode and runs the benchmarks: the report in both
# evaluations for 10 to 2730 studies (arguments go to Google Benchmark, e.g.
# --benchmark_repetitions=5), the peak memory of a full run, and the whole
# process on 2730 studies against the parse-and-write floor, in a terminal
# against piped, and on fractional against whole group sizes.
#   PAIRS=31     pairs of runs per whole-process comparison
#   EXHAUSTIVE=1 also the check of every bit pattern of the number text's
#                direct path (minutes on many cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" bench
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-release" --target report_bench report_floor number_text_exhaustive zelvant2
"$root/build-release/bench/report_bench" --benchmark_color=false "$@"
bash "$root/bench/peak_memory.sh" "$root/build-release/bin"
python3 "$root/bench/whole_process.py" "$root/build-release" --pairs "${PAIRS:-31}" --instructions
if [[ ${EXHAUSTIVE:-0} == 1 ]]; then
  "$root/build-release/bench/number_text_exhaustive"
fi
