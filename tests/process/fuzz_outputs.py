#!/usr/bin/env python3
"""Runs the zelvant command over random small data files and parses every
output it leaves: the JSON export with a strict parser (no NaN or Infinity, no
repeated member), the CSV export as UTF-8 with Python's csv module (the
header, twelve cells a row, every value a finite number or empty), the page
with html5lib's strict HTML5 parser and the text rendering as UTF-8.

  fuzz_outputs.py --bin DIR [--files N] [--seed S] [--keep DIR]

With --keep the data files stay in DIR, and so does every output that did
not parse.

Each run must end with status 0 or 1 (a rejected file or a run-time fault),
never by a signal or an uncaught exception; an output it leaves must parse.
The files are drawn from the seed alone, so a run is repeated exactly by its
seed and count; a failure names the file, its bytes and the command. A few
fixed files come first: cases that once crashed or wrote invalid output.
Prints one line per problem and a closing count; exits 1 on any problem.
"""
import argparse
import csv
import io
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

import html5lib

# "inf" or "nan" standing alone, as a number text would (not inside a word).
NOT_A_NUMBER = re.compile(r"(?<![A-Za-z])-?(inf|nan)(?![A-Za-z])", re.IGNORECASE)

HEADER = ["file", "record", "section", "table", "study", "row", "label", "code", "value",
          "text", "line", "column"]

# Data files that once broke an output, as (name, bytes, options).
FIXED = [
    # A mean of 1e9: τ² divided by a weight sum that cancels to 0 (an infinity
    # in JSON and CSV, and the page killed by the formatter).
    (b"huge-mean.txt", b"1e9,0,1,1,10,10\n11,10,2,3,20,15\n", []),
    # Group sizes below 1: a negative σdi^2 and Boost's exception out of the
    # program.
    (b"negative-n.txt", b"0,0.049,2,16,-5202.4\n17,-0.032,6,11.07,-1\n", []),
    # A name that is not UTF-8 (Latin-1), with a comma and a quote.
    (b"caf\xe9, \"x\".txt", b"12,10,4,4,10,10\n11,10,2,3,20,15\n", []),
    (b"one-study.txt", b"12,10,4,4,10,10\n", []),
    (b"r-one.txt", b"1,10,10\n0.5,20,20\n", ["--correlations"]),
]

KINDS = [[], ["--test", "directional"], ["--test", "non-directional"], ["--correlations"]]


class Problems:
    def __init__(self):
        self.count = 0

    def __call__(self, message):
        self.count += 1
        print("FAIL: " + message, flush=True)


def number(rng):
    """A number text as a data file may hold one: mostly ordinary values, some
    zeros, extremes, negatives and forms the loader must read or refuse."""
    c = rng.random()
    if c < 0.08:
        return "0"
    if c < 0.18:
        return rng.choice(["1e9", "1e30", "-1e30", "3e38", "3.4e38", "1e-30", "1e-9", "-0", "1",
                           "2", "-1", "1e38", "0.5", "-0.999", ".25", "1E+07", "16777217"])
    if c < 0.55:
        return str(rng.randint(-5, 60))
    return "%.*g" % (rng.randint(1, 7), rng.uniform(-50, 50) * 10 ** rng.randint(-4, 4))


def size(rng):
    c = rng.random()
    if c < 0.1:
        return rng.choice(["0", "1", "2", "-1", "0.5", "1e9", "1.5"])
    return str(rng.randint(2, 80))


def data_file(rng, correlations):
    """The bytes of a data file of 1 to 6 studies."""
    lines = []
    for _ in range(rng.randint(1, 6)):
        if correlations:
            r = rng.choice([number(rng), "%.4f" % rng.uniform(-1, 1), "%.4f" % rng.uniform(-1, 1)])
            cells = [r, size(rng), size(rng)]
        elif rng.random() < 0.3:
            cells = [number(rng), number(rng), number(rng), size(rng), size(rng)]
        else:
            cells = [number(rng) for _ in range(4)] + [size(rng), size(rng)]
        if rng.random() < 0.03:  # a record the loader refuses
            cells = cells[:rng.randint(0, len(cells) - 1)] + [rng.choice(["x", "", "1,2,3"])]
        lines.append(",".join(cells))
    end = rng.choice([b"\n", b"\r\n", b"\r"])
    return end.join(line.encode() for line in lines) + (end if rng.random() < 0.9 else b"")


def file_name(rng, index):
    """A data file name: plain mostly, some with blanks, CSV's and HTML's
    special characters, other scripts or bytes that are not UTF-8."""
    extras = [b"", b"", b"", b" a", b",b", b"\"q\"", b"<&>", "研究".encode(), b"\xb8\xea\xae\xc6",
              b"\xff", b"\xe9", b"'"]
    return b"f%d%s.txt" % (index, rng.choice(extras))


def check_json(data, where, fail):
    def refuse_constant(name):
        raise ValueError("not JSON: " + name)

    def no_repeats(pairs):
        keys = [k for k, _ in pairs]
        if len(set(keys)) != len(keys):
            raise ValueError("a member repeated: %r" % keys)
        return dict(pairs)

    try:
        document = json.loads(data.decode("utf-8", errors="strict"),
                              parse_constant=refuse_constant, object_pairs_hook=no_repeats)
    except (UnicodeDecodeError, ValueError) as error:
        fail("%s: JSON does not parse: %s" % (where, error))
        return
    if not isinstance(document, dict) or not isinstance(document.get("runs"), list):
        fail("%s: JSON has no runs" % where)
        return
    for run in document["runs"]:
        for member in ("file", "analysis", "input", "fields", "fault", "beyondReport"):
            if member not in run:
                fail("%s: a run without %s" % (where, member))
        for extra in run.get("beyondReport", []):
            if (extra["value"] is None) == (extra["reason"] is None):
                fail("%s: %s has both or neither of value and reason" % (where, extra["code"]))


def check_csv(data, where, fail):
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        fail("%s: CSV is not UTF-8: %s" % (where, error))
        return
    try:
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    except csv.Error as error:
        fail("%s: CSV does not parse: %s" % (where, error))
        return
    if not rows or rows[0] != HEADER:
        fail("%s: CSV header %r" % (where, rows[:1]))
        return
    for number, row in enumerate(rows[1:], start=2):
        if len(row) != len(HEADER):
            fail("%s: CSV row %d has %d cells" % (where, number, len(row)))
            return
        value = row[8]
        if value and row[1] != "fault":
            try:
                finite = math.isfinite(float(value))
            except ValueError:
                finite = False
            if not finite:
                fail("%s: CSV row %d value %r is not a finite number" % (where, number, value))
                return
        if row[1] == "extra" and not value and not row[9]:
            fail("%s: CSV row %d has neither a value nor a reason" % (where, number))


def check_html(data, where, fail):
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        fail("%s: page is not UTF-8: %s" % (where, error))
        return
    try:
        html5lib.HTMLParser(strict=True, namespaceHTMLElements=False).parse(text)
    except Exception as error:  # html5lib raises ParseError with the position
        fail("%s: page is not valid HTML5: %s" % (where, error))
    # A coordinate or a value of an infinity or a NaN parses, but draws
    # nothing and means nothing.
    found = NOT_A_NUMBER.search(text)
    if found:
        fail("%s: page holds %r" % (where, text[max(0, found.start() - 60):found.end() + 20]))


def check_text(data, where, fail):
    try:
        data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        fail("%s: text is not UTF-8: %s" % (where, error))


OUTPUTS = [
    # (subcommand and options, output suffix, check)
    (["export", "--format", "json"], b".json", check_json),
    (["export", "--format", "csv"], b".csv", check_csv),
    (["page"], b".html", check_html),
    (["text"], b".txt.out", check_text),
]


def run(command, cwd, fail, where):
    # A build with the sanitizers ends at its first finding by an abort, not
    # with their default status 1, which a rejected file has too.
    environment = {"PATH": "/usr/bin:/bin", "ZELVANT_SOUND": "off", "LC_ALL": "C.UTF-8",
                   "ASAN_OPTIONS": "abort_on_error=1:detect_leaks=1",
                   "UBSAN_OPTIONS": "halt_on_error=1:abort_on_error=1:print_stacktrace=1"}
    try:
        result = subprocess.run(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    except subprocess.TimeoutExpired:
        fail("%s: no end within 300 s" % where)
        return None
    if result.returncode not in (0, 1):
        fail("%s: status %d, stderr %r" % (where, result.returncode, result.stderr[-300:]))
    elif b"runtime error:" in result.stderr or b"Sanitizer" in result.stderr:
        fail("%s: a sanitizer's finding: %r" % (where, result.stderr[-600:]))
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--files", type=int, default=100)
    parser.add_argument("--seed", type=int, default=20270102)
    parser.add_argument("--keep", help="a directory for the files (default: a temporary one)")
    arguments = parser.parse_args()
    zelvant = os.fsencode(os.path.join(os.path.abspath(arguments.bin), "zelvant"))
    fail = Problems()
    rng = random.Random(arguments.seed)
    with tempfile.TemporaryDirectory() as temporary:
        folder = os.fsencode(arguments.keep or temporary)
        os.makedirs(folder, exist_ok=True)
        cases = list(FIXED)
        for index in range(arguments.files):
            options = rng.choice(KINDS)
            correlations = options == ["--correlations"]
            cases.append((file_name(rng, index), data_file(rng, correlations), options))
        runs = 0
        for number, (name, data, options) in enumerate(cases):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
            # Now and then two files in one run (one CSV or JSON of both).
            names = [name]
            if number > 0 and rng.random() < 0.15:
                other = cases[rng.randrange(number)]
                if other[2] == options and other[0] != name:
                    names.append(other[0])
            to_stdout = rng.random() < 0.3
            for subcommand, suffix, check in OUTPUTS:
                if len(names) > 1 and subcommand[0] in ("page", "text"):
                    names = names[:1]
                out = os.path.splitext(name)[0] + suffix
                path = os.path.join(folder, out)
                if os.path.exists(path):
                    os.remove(path)
                command = [zelvant] + [o.encode() for o in subcommand + options] + names
                command += [b"-o", b"-" if to_stdout else out]
                where = "%r %s (data %r)" % (name, " ".join(subcommand + options), data)
                result = run(command, folder, fail, where)
                runs += 1
                if result is None:
                    continue
                if to_stdout:
                    output = result.stdout
                elif os.path.exists(path):
                    with open(path, "rb") as f:
                        output = f.read()
                else:
                    output = None
                if result.returncode == 0 and not output:
                    fail("%s: status 0 and no output" % where)
                before = fail.count
                if output:
                    check(output, where, fail)
                # An output that parsed goes; one that did not stays beside its data.
                if fail.count == before and os.path.exists(path):
                    os.remove(path)
    print("%d files, %d runs, %d problems" % (len(cases), runs, fail.count))
    return 1 if fail.count else 0


if __name__ == "__main__":
    sys.exit(main())
