#!/usr/bin/env bash
# The values beyond the report for a bundled real data set: the export holds
# each of them once, and the guide to the report quotes them as the export
# gives them.
source "$(dirname "$0")/lib.sh"

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt" .
"$ZELVANT_BIN/zelvant" export --format csv stroke-units.txt -o stroke-units.csv ||
  fail "export of stroke-units.txt"

python3 - "$ZELVANT_SOURCE_DIR/docs/report-guide.md" stroke-units.csv <<'PYTHON' || fail "guide"
import csv, sys
guide = open(sys.argv[1], encoding="utf-8").read()
rows = [r for r in csv.DictReader(open(sys.argv[2], newline="", encoding="utf-8"))
        if r["record"] == "extra"]
values = {r["code"]: float(r["value"]) for r in rows if r["value"]}
problems = []
if len(values) != 20:
    problems.append("%d defined values, expected 20" % len(values))
# code name: the text the guide shows, and how it is rounded there.
quoted = {
    "qDf": ("here 8", lambda v: "here %d" % v),
    "qPValue": ("5.6E-23", lambda v: ("%.1E" % v).replace("E-0", "E-")),
    "iSquared": ("93.5 %", lambda v: "%.1f %%" % v),
    "tauSquaredDl": (".5397", lambda v: ("%.4f" % v)[1:]),
    "tauSquaredReml": (".7909", lambda v: ("%.4f" % v)[1:]),
    "iSquaredReml": ("95.5 %", lambda v: "%.1f %%" % v),
    "randomEffectsDReml": ("−.5371", lambda v: ("%.4f" % v).replace("-0", "−")),
    "randomEffectsLowerReml": ("−1.142", lambda v: ("%.3f" % v).replace("-", "−")),
    "randomEffectsUpperReml": (".0679", lambda v: ("%.4f" % v)[1:]),
    "predictionLowerReml": ("−2.382", lambda v: ("%.3f" % v).replace("-", "−")),
    "predictionUpperReml": ("1.308", lambda v: "%.3f" % v),
    "eggerT": ("t = −.4995", lambda v: "t = " + ("%.4f" % v).replace("-0", "−")),
    "eggerDf": ("df 7", lambda v: "df %d" % v),
    "eggerP": ("p = .6327", lambda v: "p = " + ("%.4f" % v)[1:]),
}
for code, (text, rounded) in quoted.items():
    if code not in values:
        problems.append("%s not in the export" % code)
        continue
    if rounded(values[code]) != text:
        problems.append("%s: the export gives %r, rounded %r; the guide says %r"
                        % (code, values[code], rounded(values[code]), text))
    if text not in guide:
        problems.append("the guide does not quote %r (%s)" % (text, code))
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PYTHON

# One study: nothing beyond the report is defined, and each value says why.
printf '12,10,4,4,10,10\r\n' >one.txt
status=0
"$ZELVANT_BIN/zelvant" export --format csv one.txt -o one.csv 2>/dev/null || status=$?
expect_eq "one study: exit status" 1 "$status"
undefined=$(grep -c '^one.txt,extra,beyond the report,.*,,"研究少於2筆' one.csv || true)
expect_eq "one study: values not defined, with the reason" 20 "$undefined"
finish
