#!/usr/bin/env python3
"""Whole-process speed and memory of `zelvant analyze` with REML on 10^4, 10^5
and 10^6 generated studies (study, yi, vi), beside bench/analyze_floor (parse
and REML by Fisher scoring, nothing else), measured side by side in one run.

    analyze_process.py BUILD_DIR [--runs N] [--sizes 10000,100000,1000000]

BUILD_DIR holds bin/zelvant and bench/analyze_floor (a release build). For
each size the three commands run in turn N times (floor, the model table,
the full JSON); the script prints the median wall time of each, the peak
resident size (GNU time), and checks the targets:
  the model table at 10^6 within 2.5x the floor; the full JSON at 10^5 within
  10x the floor; from 10^5 to 10^6 at most 12x (model table and JSON); the
  peak memory at 10^6 within 10x the file's size.
Exit status 1 when a target is missed.
"""

import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time


def write_studies(path, k):
    random.seed(24)
    with open(path, "w", newline="") as f:
        f.write("study,yi,vi\n")
        for i in range(k):
            vi = random.uniform(0.01, 0.5)
            yi = random.gauss(0.3, 0.4) + random.gauss(0, vi ** 0.5)
            f.write(f"study{i + 1},{yi:.6f},{vi:.6f}\n")


def run(command, work):
    """Wall seconds and peak resident bytes of one run, output discarded. GNU
    time reports the peak of the program itself (the figure of wait4 here
    would count the forked Python before the program replaced it)."""
    peak_file = os.path.join(work, "peak")
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                                 stdout=null)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(command)}")
    with open(peak_file) as f:
        return wall, int(f.read().split()[-1]) * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="10000,100000,1000000")
    args = parser.parse_args()
    zelvant = os.path.join(args.build, "bin", "zelvant")
    floor = os.path.join(args.build, "bench", "analyze_floor")
    sizes = [int(s) for s in args.sizes.split(",")]
    results = {}
    with tempfile.TemporaryDirectory() as work:
        for k in sizes:
            path = os.path.join(work, f"studies-{k}.csv")
            write_studies(path, k)
            commands = {
                "floor": [floor, path],
                "model": [zelvant, "analyze", path, "--format", "csv", "--table", "model"],
                "json": [zelvant, "analyze", path, "--format", "json"],
            }
            times = {name: [] for name in commands}
            peaks = {name: 0 for name in commands}
            for _ in range(args.runs):
                for name, command in commands.items():
                    wall, peak = run(command, work)
                    times[name].append(wall)
                    peaks[name] = max(peaks[name], peak)
            size = os.path.getsize(path)
            results[k] = {name: statistics.median(t) for name, t in times.items()}
            results[k]["peaks"] = peaks
            results[k]["size"] = size
            print(f"k = {k:>7}: file {size / 2**20:7.1f} MiB | floor {results[k]['floor']:7.3f} s "
                  f"{peaks['floor'] / 2**20:6.1f} MiB | model table {results[k]['model']:7.3f} s "
                  f"{peaks['model'] / 2**20:6.1f} MiB | full JSON {results[k]['json']:7.3f} s "
                  f"{peaks['json'] / 2**20:6.1f} MiB")
    missed = []

    def target(text, value, limit):
        ok = value <= limit
        print(f"  {'ok  ' if ok else 'MISS'} {text}: {value:.2f} (at most {limit})")
        if not ok:
            missed.append(text)

    if 1000000 in results:
        r = results[1000000]
        target("model table / floor at 10^6", r["model"] / r["floor"], 2.5)
        target("peak memory (model table) / file size at 10^6", r["peaks"]["model"] / r["size"], 10)
        target("peak memory (full JSON) / file size at 10^6", r["peaks"]["json"] / r["size"], 10)
    if 100000 in results:
        r = results[100000]
        target("full JSON / floor at 10^5", r["json"] / r["floor"], 10)
    if 100000 in results and 1000000 in results:
        for name in ("model", "json"):
            target(f"{name} 10^6 / 10^5", results[1000000][name] / results[100000][name], 12)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
