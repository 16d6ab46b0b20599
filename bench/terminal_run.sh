#!/usr/bin/env bash
# A whole zelvant2 run on a generated file of 2730 studies (sound off), drawn
# on a terminal (a pseudo-terminal under `script`) against the same run with
# standard output piped, both alone and under `script` (which by itself takes
# some 25 ms to start and end); prints the medians and the ratios. Needs
# hyperfine and script (`bash tools/setup.sh bench` installs them).
set -euo pipefail
bin=${1:-"$(dirname "$0")/../build/bin"}
bin=$(cd "$bin" && pwd)
runs=${RUNS:-30}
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
cd "$work"
export ZELVANT_SOUND=off
# hyperfine sends the piped run's output to /dev/null (not a terminal: the
# transcript); `script` gives the other run a terminal whose output it copies.
hyperfine -N --warmup 3 --runs "$runs" --export-json times.json \
  "$bin/zelvant2 big.txt" \
  "script -qfec '$bin/zelvant2 big.txt >/dev/null' /dev/null" \
  "script -qfec '$bin/zelvant2 big.txt' /dev/null" >/dev/null
python3 - times.json <<'PY'
import json, sys
piped, scriptPiped, terminal = (r["median"] for r in json.load(open(sys.argv[1]))["results"])
print("2730 studies, medians: piped %.1f ms; under script: piped %.1f ms, on its terminal %.1f ms"
      % (piped * 1e3, scriptPiped * 1e3, terminal * 1e3))
print("terminal / piped under script: %.2f; terminal / piped alone: %.2f"
      % (terminal / scriptPiped, terminal / piped))
PY
# The same harness for both, without script's own start: the program on a
# pseudo-terminal whose output is read as a terminal would, against the
# program on a pipe read the same way; medians of runs taken in turn.
python3 - "$bin/zelvant2" big.txt "$runs" <<'PY'
import os, pty, statistics, subprocess, sys, time
program, data, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def drain(fd):
    while True:
        try:
            if not os.read(fd, 65536):
                return
        except OSError:  # the pseudo-terminal's end
            return

def on_terminal():
    start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(program, [program, data])
    drain(fd)
    os.waitpid(pid, 0)
    os.close(fd)
    return time.perf_counter() - start

def piped():
    start = time.perf_counter()
    child = subprocess.Popen([program, data], stdout=subprocess.PIPE)
    drain(child.stdout.fileno())
    child.wait()
    return time.perf_counter() - start

for _ in range(3):
    on_terminal(), piped()
terminal, pipe = [], []
for _ in range(runs):
    terminal.append(on_terminal())
    pipe.append(piped())
t, p = statistics.median(terminal), statistics.median(pipe)
print("same harness: piped %.1f ms, on a pseudo-terminal %.1f ms, ratio %.2f" % (p * 1e3, t * 1e3, t / p))
PY
