#!/usr/bin/env python3
"""Reads an export back with Python's own csv and json modules and checks it
against the Big5 report of the same run, independently of the program:

  check_export.py REPORT.prn EXPORT.csv EXPORT.json [--fault MESSAGE]

- every printed text equals the report's 11 bytes at the record's line and column;
- every value, rounded by the formatter's rule (implemented here from its
  definition), gives its printed text;
- per report line, the export holds as many fields as the line shows numbers
  from its first field on; every study table holds each study 1..k once a row;
- the CSV and the JSON hold the same records, and the input records as loaded;
- a run that ended by a fault exports that fault, after the last field.
Prints nothing and exits 0 when all holds; else one line per problem, exit 1.
"""
import csv
import json
import math
import re
import struct
import sys
from decimal import Decimal, ROUND_FLOOR, getcontext

getcontext().prec = 80
problems = []


def single(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def number_text(v):
    """The sign character and the magnitude with at most 7 significant digits."""
    sign = "-" if v < 0 else " "
    m = Decimal(abs(v))  # exact
    if m == 0:
        return " 0"
    digits, exponent = m.as_tuple().digits, m.as_tuple().exponent
    digits = list(digits)[:16]
    e = exponent + (len(m.as_tuple().digits) - len(digits))
    # Round to 7 significant digits by the 8th digit alone.
    first7 = digits[:7]
    e += len(digits) - len(first7)
    if len(digits) > 7 and digits[7] >= 5:
        n = int("".join(map(str, first7))) + 1
        first7 = [int(c) for c in str(n)]
        if len(first7) > 7:
            first7 = first7[:7]
            e += 1
    while len(first7) > 1 and first7[-1] == 0:
        first7.pop()
        e += 1
    d = "".join(map(str, first7))
    n = len(d)
    if abs(e) <= 7 and e + n <= 7:
        if e >= 0:
            body = d + "0" * e
        elif -n < e:
            body = d[: n + e] + "." + d[n + e:]
        else:
            body = "." + "0" * (-(e + n)) + d
    else:
        x = e + n - 1
        body = d[0] + ("." + d[1:] if n > 1 else "") + "E" + ("+" if x >= 0 else "-") + "%02d" % abs(x)
    return sign + body


def field_text(value):
    r = math.floor(Decimal(value) * 1000000 + Decimal("0.5"))
    r = single(float(Decimal(r) / 1000000))
    t = number_text(r)
    if len(t) <= 11:
        return " " * (11 - len(t)) + t
    return t[:7] + t[-4:]


def significant_digits(text):
    mantissa = text.lstrip("-").lower().split("e")[0].replace(".", "").lstrip("0")
    return max(1, len(mantissa.rstrip("0")))


def shortest_digits(v):
    """The fewest significant digits that read back to the float v."""
    for p in range(1, 10):
        if single(float("%.*e" % (p - 1, v))) == v:
            return p
    return 9


NUMBER = re.compile(rb"-?(?:\d+\.?\d*|\.\d+)(?:E[+-]\d\d)?")


def main():
    report_path, csv_path, json_path = sys.argv[1:4]
    fault_message = sys.argv[5] if len(sys.argv) > 5 and sys.argv[4] == "--fault" else None
    report = open(report_path, "rb").read()
    lines = report.split(b"\r\n")

    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    document = json.load(open(json_path, encoding="utf-8"))
    runs = document["runs"]
    if len(runs) != 1:
        problems.append("json: %d runs" % len(runs))
    run = runs[0]

    # The values beyond the report close the run's rows, each code once.
    extras = [r for r in rows if r["record"] == "extra"]
    if rows[len(rows) - len(extras):] != extras:
        problems.append("csv: extra records not at the end")
    rows = rows[:len(rows) - len(extras)]
    if len({r["code"] for r in extras}) != 20 or len(extras) != 20:
        problems.append("csv: %d extra records" % len(extras))
    for r in extras:
        if r["section"] != "beyond the report" or (r["value"] == "") == (r["text"] == ""):
            problems.append("csv extra: %s" % r)
    beyond = [(v["code"], v["value"], v["reason"]) for v in run.get("beyondReport", [])]
    from_csv = [(r["code"], float(r["value"]) if r["value"] else None, r["text"] or None)
                for r in extras]
    if beyond != from_csv:
        problems.append("csv and json values beyond the report differ")
    fields = [r for r in rows if r["record"] == "field"]
    inputs = [r for r in rows if r["record"] == "input"]
    faults = [r for r in rows if r["record"] == "fault"]
    if rows and rows[-1]["record"] != ("fault" if fault_message else "field"):
        problems.append("csv: last record is %s" % rows[-1]["record"])
    if len(fields) != len(run["fields"]):
        problems.append("csv has %d fields, json %d" % (len(fields), len(run["fields"])))

    for c, j in zip(fields, run["fields"]):
        same = (c["section"] == j["section"] and c["table"] == j["table"]
                and c["label"] == j["label"] and c["code"] == j["code"] and c["row"] == j["row"]
                and c["text"] == j["text"] and int(c["line"]) == j["line"]
                and int(c["column"]) == j["column"]
                and (c["study"] == "" if j["study"] is None else int(c["study"]) == j["study"])
                and single(float(c["value"])) == single(j["value"]))
        if not same:
            problems.append("csv and json differ: %s / %s" % (c, j))
            break

    per_line = {}
    studies = {}
    for r in fields:
        line, column = int(r["line"]), int(r["column"])
        where = "%s/%s %s line %d col %d" % (r["section"], r["table"], r["label"], line, column)
        if not r["label"] or not r["code"] or not r["section"] or not r["table"]:
            problems.append("no place: " + where)
        text = lines[line - 1][column:column + 11].decode("ascii", "replace")
        if text != r["text"]:
            problems.append("%s: report has [%s], export [%s]" % (where, text, r["text"]))
        value = single(float(r["value"]))
        if significant_digits(r["value"]) != shortest_digits(value):
            problems.append("%s: value %s is not the shortest text of its float" % (where, r["value"]))
        if field_text(value) != r["text"]:
            problems.append("%s: %s formats as [%s], printed [%s]"
                            % (where, r["value"], field_text(value), r["text"]))
        per_line.setdefault(line, []).append(column)
        if r["study"]:
            studies.setdefault((r["section"], r["table"]), set()).add(int(r["study"]))

    last_line = max(per_line) if per_line else 0
    for line, columns in per_line.items():
        if fault_message and line == last_line:
            continue  # the unfinished line
        shown = NUMBER.findall(lines[line - 1][min(columns):])
        if len(shown) != len(columns):
            problems.append("line %d shows %d numbers, export has %d" % (line, len(shown), len(columns)))

    k = len(run["input"]["studies"])
    for key, seen in studies.items():
        if not fault_message and seen != set(range(1, k + 1)):
            problems.append("%s: studies %s, expected 1..%d" % (key, sorted(seen), k))

    width = len(run["input"]["columns"])
    if len(inputs) != k * width:
        problems.append("csv has %d input cells, expected %d" % (len(inputs), k * width))
    for r in inputs:
        i, c = int(r["study"]) - 1, run["input"]["columns"].index(r["label"])
        if single(float(r["value"])) != single(run["input"]["studies"][i][c]):
            problems.append("input %s differs" % r)

    if fault_message:
        if len(faults) != 1 or faults[0]["text"] != fault_message:
            problems.append("csv fault: %s" % faults)
        if not run["fault"] or run["fault"]["message"] != fault_message:
            problems.append("json fault: %s" % run["fault"])
        elif int(faults[0]["line"]) != run["fault"]["line"] or faults[0]["label"] != run["fault"]["label"]:
            problems.append("csv and json faults differ")
        # The report ends where the fault's field would begin.
        if faults and lines[-1] and len(lines[-1]) != int(faults[0]["column"]):
            problems.append("report's last line ends at %d, fault at column %s"
                            % (len(lines[-1]), faults[0]["column"]))
        if faults and len(lines) != int(faults[0]["line"]):
            problems.append("report has %d lines, fault on line %s" % (len(lines), faults[0]["line"]))
    elif faults or run["fault"] is not None:
        problems.append("a fault without one expected")

    for p in problems[:20]:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
