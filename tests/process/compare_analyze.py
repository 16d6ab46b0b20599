#!/usr/bin/env python3
"""Compares `zelvant analyze --format json` on the bundled reviews with the
results the reference package gave (tests/reference/analyze/expected/, made by
make_expected.R from the same files in tests/data/reviews/). Every number agrees to a relative 1e-6; p-values and the
limits found by iterating (the Q-profile intervals of tau2 and I2) to 1e-4.
A value the reference has as null must be null here, and the other way round.

  compare_analyze.py ZELVANT REFERENCE_DIR REVIEWS_DIR [RUNNER...]
With an xlsx of a review made by make_xlsx.py in WORK, set XLSX=WORK to also
check the workbooks against their CSV's expected values."""
import json
import os
import subprocess
import sys

LOOSE = {"pval", "QE_p", "tau2_ci_lb", "tau2_ci_ub", "I2_ci_lb", "I2_ci_ub"}


def close(expected, actual, key):
    tolerance = 1e-4 if key in LOOSE else 1e-6
    return abs(expected - actual) <= tolerance * max(abs(expected), abs(actual)) + 1e-12


def compare(expected, actual, path, problems):
    if isinstance(expected, dict):
        if not isinstance(actual, dict):
            problems.append(f"{path}: expected an object, got {actual!r}")
            return
        for key, value in expected.items():
            if key not in actual:
                problems.append(f"{path}.{key}: missing")
                continue
            compare(value, actual[key], f"{path}.{key}", problems)
    elif isinstance(expected, list):
        if not isinstance(actual, list) or len(actual) != len(expected):
            problems.append(f"{path}: expected {len(expected)} entries, got {actual!r:.80}")
            return
        for i, (e, a) in enumerate(zip(expected, actual)):
            compare(e, a, f"{path}[{i}]", problems)
    elif isinstance(expected, bool) or isinstance(expected, str):
        if expected != actual:
            problems.append(f"{path}: expected {expected!r}, got {actual!r}")
    elif isinstance(expected, (int, float)):
        if not isinstance(actual, (int, float)) or isinstance(actual, bool):
            problems.append(f"{path}: expected {expected!r}, got {actual!r}")
        elif not close(float(expected), float(actual), path.rsplit(".", 1)[-1]):
            problems.append(f"{path}: expected {expected!r}, got {actual!r}")
    elif expected is None:
        if actual is not None:
            problems.append(f"{path}: expected null, got {actual!r}")


def main():
    zelvant, reference, reviews = sys.argv[1], sys.argv[2], sys.argv[3]
    runner = sys.argv[4:]
    xlsx_dir = os.environ.get("XLSX")
    failures = 0
    cases = 0
    expected_dir = os.path.join(reference, "expected")
    for name in sorted(os.listdir(expected_dir)):
        with open(os.path.join(expected_dir, name), encoding="utf-8") as f:
            review = json.load(f)
        files = [os.path.join(reviews, review["file"])]
        if xlsx_dir:
            workbook = os.path.join(xlsx_dir, os.path.splitext(review["file"])[0] + ".xlsx")
            files = [workbook] if os.path.exists(workbook) else []
        for data in files:
            for case in review["cases"]:
                cases += 1
                command = runner + [zelvant, "analyze", data, "--format", "json", "--lang", "en"]
                command += case["args"]
                run = subprocess.run(command, capture_output=True)
                where = f"{os.path.basename(data)} {case['name']}"
                if run.returncode != 0:
                    failures += 1
                    print(f"FAIL {where}: exit {run.returncode}: {run.stderr.decode()}")
                    continue
                problems = []
                compare(case["result"], json.loads(run.stdout), "", problems)
                if problems:
                    failures += 1
                    print(f"FAIL {where}: {len(problems)} values differ")
                    for problem in problems[:8]:
                        print("   ", problem)
    if cases == 0:
        print("FAIL: no case was compared")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
