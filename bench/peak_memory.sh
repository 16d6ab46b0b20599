#!/usr/bin/env bash
# Peak resident size of a full zelvant2 run on a generated file of 2730 studies,
# which must stay under 8 MiB, and of a file of nothing but line ends.
set -euo pipefail
bin=${1:-"$(dirname "$0")/../build/bin"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/big.txt" <<'PY'
import random, sys
random.seed(5)
with open(sys.argv[1], "w", newline="") as f:
    for _ in range(2730):
        f.write("%.2f,%.2f,%.2f,%.2f,%d,%d\r\n" % (random.uniform(10, 20), random.uniform(10, 20),
                random.uniform(1, 6), random.uniform(1, 6), random.randint(5, 200), random.randint(5, 200)))
PY
# GNU time reports the peak resident size of the program itself (it forks
# from a small process, so no copy of a large parent counts).
start=$(date +%s.%N)
ZELVANT_SOUND=off /usr/bin/time -f %M -o "$work/peak" "$bin/zelvant2" "$work/big.txt" >/dev/null
end=$(date +%s.%N)
peak_kib=$(cat "$work/peak")
awk -v kib="$peak_kib" -v s="$start" -v e="$end" 'BEGIN {
  printf "2730 studies: %.3f s for the whole run, peak resident size %.1f MiB\n", e - s, kib / 1024
  exit (kib / 1024 < 8) ? 0 : 1 }'

# The loader's memory is bounded by the file: 16 MiB of nothing but line ends
# (a table far beyond its capacity) peaks near the file's own size.
head -c $((16 << 20)) /dev/zero | tr '\0' '\n' >"$work/line-ends.txt"
# (The run ends at the capacity with its message and status 1; GNU time then
# writes that status on a line before the figure.)
ZELVANT_SOUND=off /usr/bin/time -f %M -o "$work/peak" "$bin/zelvant2" "$work/line-ends.txt" \
  >/dev/null 2>&1 || true
peak_kib=$(tail -n 1 "$work/peak")
awk -v kib="$peak_kib" 'BEGIN {
  printf "16 MiB of line ends: peak resident size %.1f MiB\n", kib / 1024
  exit (kib / 1024 < 64) ? 0 : 1 }'
