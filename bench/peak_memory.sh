#!/usr/bin/env bash
# Peak resident size of a full zelvant2 run on a generated file of 2730 studies.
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
python3 - "$bin/zelvant2" "$work/big.txt" <<'PY'
import os, resource, subprocess, sys, time
start = time.monotonic()
subprocess.run([sys.argv[1], sys.argv[2]], stdout=subprocess.DEVNULL, check=True,
               env=dict(os.environ, ZELVANT_SOUND="off"))
elapsed = time.monotonic() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"2730 studies: {elapsed:.3f} s for the whole run, peak resident size {peak:.1f} MiB")
sys.exit(0 if peak < 16 else 1)
PY
