#!/usr/bin/env bash
# Builds the suite in release mode and runs the benchmarks: the report in both
# evaluations for 10 to 2730 studies and the load with its echo (arguments go
# to Google Benchmark, e.g. --benchmark_repetitions=5), the peak memory of a
# full run, and the whole process on 2730 studies against the parse-and-write
# floor, in a terminal against piped, and on fractional against whole group
# sizes; then the page:
# its writing time and size and how fast a browser opens it.
#   PAIRS=31     pairs of runs per whole-process comparison
#   EXHAUSTIVE=1 also the check of every bit pattern of the number text's
#                direct path (minutes on many cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" bench
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-release" --target report_bench loader_bench report_floor \
  number_text_exhaustive zelvant2
"$root/build-release/bench/report_bench" --benchmark_color=false "$@"
"$root/build-release/bench/loader_bench" --benchmark_color=false "$@"
bash "$root/bench/peak_memory.sh" "$root/build-release/bin"
python3 "$root/bench/whole_process.py" "$root/build-release" --pairs "${PAIRS:-31}" --instructions
if [[ ${EXHAUSTIVE:-0} == 1 ]]; then
  "$root/build-release/bench/number_text_exhaustive"
fi

# The page: writing it (Google Benchmark), then opening generated pages of 273,
# 1000 and 2730 studies in headless Chromium.
cmake --build "$root/build-release" --target page_bench zelvant
"$root/build-release/bench/page_bench" --benchmark_color=false
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
/usr/bin/python3 - "$pages" <<'PY'
import random, sys
random.seed(2730)
rows = ["%.3f,%.3f,%.3f,%.3f,%d,%d\r\n" % (random.uniform(10, 20), random.uniform(10, 20),
        random.uniform(1, 6), random.uniform(1, 6), random.randint(5, 200),
        random.randint(5, 200)) for _ in range(2730)]
for k in (273, 1000, 2730):
    with open("%s/k%d.txt" % (sys.argv[1], k), "w", newline="") as f:
        f.writelines(rows[:k])
PY
"$root/build-release/bin/zelvant" page "$pages"/k273.txt "$pages"/k1000.txt "$pages"/k2730.txt \
  -o "$pages/"
"$root/build-release/bin/zelvant" page "$root/examples/stroke-units.txt" -o "$pages/stroke-units.html"
/usr/bin/python3 "$root/bench/page/page_open.py" "$pages/stroke-units.html" "$pages"/k273.html \
  "$pages"/k1000.html "$pages"/k2730.html
