#!/usr/bin/env python3
"""Whole-process cost of the export against the legacy report, 2730 studies.

    export_process.py BUILD_DIR [--pairs N] [--instructions]

BUILD_DIR holds bin/zelvant2 and bin/zelvant (a release build). On the file
of bench/whole_process.py, two comparisons, each run as alternating pairs
(A then B, B then A, ...) so that a change of the machine's load touches
both sides alike:

  csv   zelvant2 whole.txt  vs  zelvant export --format csv whole.txt -o whole.csv
  json  zelvant2 whole.txt  vs  zelvant export --format json whole.txt -o whole.json

Each writes its output into a file of the work directory (the report beside
the data, the export where -o says). Sound is off. For each pair the script
takes the wall time and the CPU time (user + system, from wait4) of both
runs and prints the median of each and the median of the per-pair ratios
B/A. With --instructions it also counts the instructions of one run of each
under callgrind (valgrind), which does not depend on the load.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_process  # noqa: E402  (the data file, the paired runs)


def main():
    args = whole_process.parse_arguments(__doc__)
    zelvant2 = os.path.join(args.build, "bin", "zelvant2")
    zelvant = os.path.join(args.build, "bin", "zelvant")

    with tempfile.TemporaryDirectory() as work:
        whole_process.write_studies(os.path.join(work, "whole.txt"), False)
        report = [zelvant2, "whole.txt"]
        rows = []
        for form in ("csv", "json"):
            export = [zelvant, "export", "--test", "directional", "--format", form, "whole.txt",
                      "-o", "whole." + form]
            rows.append(whole_process.compare(form, report, export, (zelvant2, zelvant), work,
                                              args.pairs, args.instructions))

    print("2730 studies, %d pairs each, medians (wall ms / CPU ms), ratio B/A:" % args.pairs)
    for row in rows:
        line = "%-5s A zelvant2 %6.1f / %6.1f   B export %6.1f / %6.1f   wall %.2fx  CPU %.2fx" % (
            row["name"], row["wall_a"] * 1e3, row["cpu_a"] * 1e3, row["wall_b"] * 1e3,
            row["cpu_b"] * 1e3, row["wall_ratio"], row["cpu_ratio"])
        print(line + whole_process.instructions_text(row))


if __name__ == "__main__":
    main()
