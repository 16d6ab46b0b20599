#!/usr/bin/env python3
"""Whole-process speed of zelvant2 on 2730 generated studies, run in pairs.

    whole_process.py BUILD_DIR [--pairs N] [--instructions]

BUILD_DIR holds bin/zelvant2 and bench/report_floor (a release build). Three
comparisons, each of two commands run alternately as pairs (A then B, B then A,
...), so that a change of the machine's load touches both sides alike:

  floor      bench/report_floor on the file   vs  zelvant2 on it, output piped
  terminal   zelvant2 piped, under script     vs  zelvant2 on script's terminal
  fractional zelvant2 on whole group sizes    vs  on sizes with seven decimals

Sound is off. For each pair the script takes the wall time and the CPU time
(user + system of the child, from wait4) of both runs; it prints the median
of each and the median of the per-pair ratios B/A. With --instructions it
also counts the instructions of one run of each command under callgrind
(valgrind), which does not depend on the load at all.
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def write_studies(path, fractional):
    """2730 two-group studies; the same generator as bench/peak_memory.sh."""
    random.seed(5)
    with open(path, "w", newline="") as f:
        for _ in range(2730):
            m1, m2 = random.uniform(10, 20), random.uniform(10, 20)
            s1, s2 = random.uniform(1, 6), random.uniform(1, 6)
            n1, n2 = random.randint(5, 200), random.randint(5, 200)
            if fractional:
                # Group sizes below 16 with seven decimals: every printed size
                # is rounded in place and changes its cell.
                sizes = "%.7f,%.7f" % (random.uniform(5, 16), random.uniform(5, 16))
            else:
                sizes = "%d,%d" % (n1, n2)
            f.write("%.2f,%.2f,%.2f,%.2f,%s\r\n" % (m1, m2, s1, s2, sizes))


def run_once(argv, cwd):
    """Wall and CPU seconds of one run; its output goes to a pipe we drain."""
    env = dict(os.environ, ZELVANT_SOUND="off")
    start = time.perf_counter()
    child = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("%s ended with status %d" % (" ".join(argv), child.returncode))
    return wall, usage.ru_utime + usage.ru_stime


def instructions(argv, cwd, program):
    """Instructions of the process running `program` in one run of argv under
    callgrind (a terminal run also has script and a shell, not counted)."""
    with tempfile.TemporaryDirectory(dir=cwd) as out:
        # One log per process: a terminal run's children write their
        # messages to the terminal, not to our pipe.
        subprocess.run(
            ["valgrind", "--tool=callgrind", "--trace-children=yes",
             "--log-file=" + os.path.join(out, "log.%p"),
             "--callgrind-out-file=" + os.path.join(out, "callgrind.%p")] + argv,
            cwd=cwd, env=dict(os.environ, ZELVANT_SOUND="off"), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        for name in sorted(os.listdir(out)):
            if not name.startswith("log."):
                continue
            command, count = "", None
            with open(os.path.join(out, name)) as log:
                for line in log:
                    text = line.partition("==")[2].partition("==")[2].strip()
                    if text.startswith("Command:"):
                        command = text[len("Command:"):].strip()
                    elif text.startswith("Collected :"):
                        count = int(text.split(":")[-1].replace(",", ""))
            if command.split(" ")[0] == program and count is not None:
                return count
    sys.exit("no instruction count from callgrind for " + program)


def compare(name, a, b, programs, cwd, pairs, count_instructions):
    walls_a, walls_b, cpus_a, cpus_b, wall_ratios, cpu_ratios = [], [], [], [], [], []
    for argv in (a, b):  # warm the caches
        run_once(argv, cwd)
    for i in range(pairs):
        order = (a, b) if i % 2 == 0 else (b, a)
        results = {}
        for argv in order:
            results[id(argv)] = run_once(argv, cwd)
        (wa, ca), (wb, cb) = results[id(a)], results[id(b)]
        walls_a.append(wa)
        walls_b.append(wb)
        cpus_a.append(ca)
        cpus_b.append(cb)
        wall_ratios.append(wb / wa)
        cpu_ratios.append(cb / ca if ca > 0 else float("nan"))
    row = {
        "name": name,
        "wall_a": statistics.median(walls_a),
        "wall_b": statistics.median(walls_b),
        "wall_ratio": statistics.median(wall_ratios),
        "cpu_a": statistics.median(cpus_a),
        "cpu_b": statistics.median(cpus_b),
        "cpu_ratio": statistics.median(cpu_ratios),
    }
    if count_instructions:
        row["ir_a"] = instructions(a, cwd, programs[0])
        row["ir_b"] = instructions(b, cwd, programs[1])
    return row


def parse_arguments(description):
    """BUILD_DIR, --pairs and --instructions, as both comparison scripts take
    them; the build directory made absolute."""
    parser = argparse.ArgumentParser(description=description,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--pairs", type=int, default=31)
    parser.add_argument("--instructions", action="store_true")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.instructions and not shutil.which("valgrind"):
        sys.exit("--instructions needs valgrind")
    return args


def instructions_text(row):
    """The instruction counts of a compared row, if they were counted."""
    if "ir_a" not in row:
        return ""
    return "  instructions %.1fM / %.1fM = %.2fx" % (row["ir_a"] / 1e6, row["ir_b"] / 1e6,
                                                     row["ir_b"] / row["ir_a"])


def main():
    args = parse_arguments(__doc__)
    zelvant2 = os.path.join(args.build, "bin", "zelvant2")
    floor = os.path.join(args.build, "bench", "report_floor")
    if not shutil.which("script"):
        sys.exit("the terminal run needs script (bsdutils)")

    with tempfile.TemporaryDirectory() as work:
        write_studies(os.path.join(work, "whole.txt"), False)
        write_studies(os.path.join(work, "fractional.txt"), True)
        piped = [zelvant2, "whole.txt"]
        # script gives the program a terminal of its own (80 by 25) and copies
        # what it draws to our pipe; the piped run under script is the fair
        # other side, since script alone takes milliseconds to start and end.
        def under_script(redirect):
            return ["script", "-q", "-e", "-c",
                    "stty cols 80 rows 25; TERM=xterm exec %s whole.txt%s" % (zelvant2, redirect),
                    "/dev/null"]
        terminal = under_script("")
        piped_under_script = under_script(" >/dev/null")
        rows = [
            compare("floor", [floor, "whole.txt"], piped, (floor, zelvant2), work, args.pairs,
                    args.instructions),
            compare("terminal", piped_under_script, terminal, (zelvant2, zelvant2), work,
                    args.pairs, args.instructions),
            compare("fractional", piped, [zelvant2, "fractional.txt"], (zelvant2, zelvant2), work,
                    args.pairs, args.instructions),
        ]

    labels = {
        "floor": ("report_floor", "zelvant2 piped"),
        "terminal": ("piped (script)", "terminal (script)"),
        "fractional": ("whole sizes", "fractional sizes"),
    }
    print("2730 studies, %d pairs each, medians (wall ms / CPU ms), ratio B/A:" % args.pairs)
    for row in rows:
        a, b = labels[row["name"]]
        line = "%-11s A %-15s %6.1f / %6.1f   B %-22s %6.1f / %6.1f   wall %.2fx  CPU %.2fx" % (
            row["name"], a, row["wall_a"] * 1e3, row["cpu_a"] * 1e3, b, row["wall_b"] * 1e3,
            row["cpu_b"] * 1e3, row["wall_ratio"], row["cpu_ratio"])
        print(line + instructions_text(row))


if __name__ == "__main__":
    main()
