#!/usr/bin/env bash
# The legacy analyses on a researcher's table: the same studies as a header
# file (CSV with labels, TSV, a European CSV with decimal commas, an xlsx
# workbook, other column orders and namings, --columns) give a report byte
# for byte equal to the one from the legacy number lines; the labels and
# file lines reach the export, the text and the page; a row with empty cells
# is left out and named; a table that cannot be read is rejected with its
# reason and nothing is written.
source "$(dirname "$0")/lib.sh"
export ZELVANT_SOUND=off
zelvant=$ZELVANT_BIN/zelvant
cd "$work"

# Legacy files and their tables in several forms, from the same numbers.
python3 - "$work" <<'PY'
import random, sys, zipfile
random.seed(20270102)
out = sys.argv[1]

def xlsx(path, header, rows):
    def cell(ref, v):
        if isinstance(v, str):
            return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, v.replace("&", "&amp;"))
        return '<c r="%s"><v>%s</v></c>' % (ref, v)
    letters = "ABCDEFGHIJ"
    body = ['<row r="1">' + "".join(cell("%s1" % letters[c], h) for c, h in enumerate(header)) + "</row>"]
    for r, row in enumerate(rows, start=2):
        body.append('<row r="%d">' % r + "".join(cell("%s%d" % (letters[c], r), v)
                                              for c, v in enumerate(row) if v != "") + "</row>")
    sheet = ('<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/'
             'spreadsheetml/2006/main"><sheetData>' + "".join(body) + "</sheetData></worksheet>")
    workbook = ('<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<sheets><sheet name="Review" sheetId="1" r:id="rId1"/></sheets></workbook>')
    rels = ('<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/'
            '2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels", rels)
        z.writestr("xl/worksheets/sheet1.xml", sheet)

for f in range(6):
    correlation = f % 3 == 2
    pooled = f % 3 == 1
    k = random.randint(2, 12)
    records = []
    for _ in range(k):
        n1 = random.randint(2, 60) + (round(random.random(), 3) if f % 2 else 0)
        n2 = random.randint(2, 60)
        if correlation:
            records.append([round(random.uniform(-0.9, 0.9), 4), n1, n2])
        else:
            m1 = round(random.uniform(0, 20), 3)
            sds = [round(random.uniform(0.5, 5), 3)] + ([] if pooled else [round(random.uniform(0.5, 5), 3)])
            records.append([m1, round(m1 + random.uniform(-4, 4), 3)] + sds + [n1, n2])
    text = lambda v: "%g" % v
    kind = "r" if correlation else "g"
    open("%s/gen%d-%s.txt" % (out, f, kind), "w").write("".join(",".join(map(text, r)) + "\r\n" for r in records))
    names = (["r", "n1", "n2"] if correlation else
             ["mean1", "mean2", "sd", "n1", "n2"] if pooled else ["mean1", "mean2", "sd1", "sd2", "n1", "n2"])
    labels = ["Study %d, %s" % (i + 1, "M\u00fcller" if i % 2 else "Lee") for i in range(k)]
    quoted = lambda s: '"' + s.replace('"', '""') + '"'
    # A CSV with labels, a blank line and a row of empty cells.
    lines = ["study," + ",".join(names)] + [quoted(l) + "," + ",".join(map(text, r)) for l, r in zip(labels, records)]
    lines.insert(2, "")
    lines.insert(3, "," * len(names))
    open("%s/gen%d-%s.csv" % (out, f, kind), "w", encoding="utf-8").write("\r\n".join(lines) + "\r\n")
    # A TSV in another column order, upper-case headers of the package's names, a BOM.
    order = list(reversed(range(len(names))))
    alias = {"mean1": "M1I", "mean2": "M2I", "sd1": "SD1I", "sd2": "SD2I", "sd": "SD", "n1": "N1I", "n2": "N2I",
             "r": "RI"}
    tsv = ["\t".join(alias[names[c]] for c in order) + "\tAuthor"]
    tsv += ["\t".join(text(r[c]) for c in order) + "\t" + l for l, r in zip(labels, records)]
    open("%s/gen%d-%s.tsv" % (out, f, kind), "w", encoding="utf-8").write("\ufeff" + "\n".join(tsv) + "\n")
    # A European CSV: semicolons and decimal commas.
    eu = ["Studie;" + ";".join(names)] + [quoted(l) + ";" + ";".join(text(v).replace(".", ",") for v in r)
                                         for l, r in zip(labels, records)]
    open("%s/gen%d-%s.eu.csv" % (out, f, kind), "w", encoding="utf-8").write("\r\n".join(eu) + "\r\n")
    # Headers of the researcher's own, for --columns.
    own = ["Trial"] + ["col_" + n for n in names]
    open("%s/gen%d-%s.own.csv" % (out, f, kind), "w", encoding="utf-8").write(
        "\n".join([",".join(own)] + [quoted(l) + "," + ",".join(map(text, r)) for l, r in zip(labels, records)]) + "\n")
    open("%s/gen%d-%s.columns" % (out, f, kind), "w").write(
        ",".join("%s=col_%s" % (n, n) for n in names) + ",study=Trial")
    xlsx("%s/gen%d-%s.xlsx" % (out, f, kind), ["Study"] + names, [[l] + r for l, r in zip(labels, records)])
    open("%s/gen%d-%s.labels" % (out, f, kind), "w", encoding="utf-8").write("\n".join(labels) + "\n")
PY

compared=0
for legacy in gen*.txt; do
  base=${legacy%.txt}
  if [[ $base == *-r ]]; then kinds=(--correlations); else kinds=("--test directional" "--test non-directional"); fi
  for kind in "${kinds[@]}"; do
    # shellcheck disable=SC2086
    "$zelvant" report $kind "$legacy" -o legacy.prn 2>/dev/null || true
    [[ -s legacy.prn ]] || fail "$legacy: no legacy report"
    forms=("$base.csv" "$base.tsv" "$base.eu.csv" "$base.own.csv")
    if "$zelvant" report $kind "$base.xlsx" -o /dev/null 2>&1 | grep -q "不讀取 xlsx"; then
      :  # a build without xlsx
    else
      forms+=("$base.xlsx")
    fi
    for form in "${forms[@]}"; do
      extra=()
      [[ $form == *.own.csv ]] && extra=(--columns "$(cat "$base.columns")")
      rm -f table.prn
      # shellcheck disable=SC2086
      "$zelvant" report $kind "${extra[@]}" "$form" -o table.prn 2>err || true
      cmp -s legacy.prn table.prn || fail "$form ($kind): report differs from the legacy file's: $(head -n 2 err)"
      compared=$((compared + 1))
    done
  done
done
((compared >= 40)) || fail "only $compared reports compared"

# The labels and lines reach the export (JSON and CSV), the text and the page.
"$zelvant" export --format json gen0-g.csv >x.json 2>err || fail "export json: $(cat err)"
"$zelvant" export --format csv gen0-g.csv >x.csv 2>/dev/null || fail "export csv"
"$zelvant" text gen0-g.csv >x.txt 2>/dev/null || fail "text"
"$zelvant" page gen0-g.csv -o x.html 2>/dev/null || fail "page"
python3 - gen0-g.labels x.json x.csv x.txt x.html >problems <<'PY' || fail "labels: $(head -n 5 problems)"
import csv, html, json, sys
labels = open(sys.argv[1], encoding="utf-8").read().splitlines()
lines = [2] + [i + 5 for i in range(len(labels) - 1)]  # a blank line and a row of empty cells after the first
problems = []
run = json.load(open(sys.argv[2], encoding="utf-8"))["runs"][0]
if run["input"].get("labels") != labels: problems.append("json labels %r" % run["input"].get("labels"))
if run["input"].get("lines") != lines: problems.append("json lines %r" % run["input"].get("lines"))
rows = [r for r in csv.DictReader(open(sys.argv[3], encoding="utf-8", newline="")) if r["record"] == "study"]
if [r["text"] for r in rows] != labels: problems.append("csv labels")
if [int(r["line"]) for r in rows] != lines: problems.append("csv lines")
if [int(r["study"]) for r in rows] != list(range(1, len(labels) + 1)): problems.append("csv studies")
text = open(sys.argv[4], encoding="utf-8").read()
for i, (label, line) in enumerate(zip(labels, lines), start=1):
    if not any(l.split() [:2] == [str(i), str(line)] and l.endswith("  " + label) for l in text.splitlines()):
        problems.append("text lacks study %d" % i)
page = open(sys.argv[5], encoding="utf-8").read()
for i, (label, line) in enumerate(zip(labels, lines), start=1):
    if "<tr><td>%d</td><td>%s</td><td>%d</td></tr>" % (i, html.escape(label, quote=False), line) not in page:
        problems.append("page lacks study %d" % i)
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY

# The legacy number lines keep their export: no labels, no lines.
"$zelvant" export --format json gen0-g.txt >legacy.json 2>/dev/null || true
grep -q '"labels"\|"lines"' legacy.json && fail "legacy export holds labels"
"$zelvant" export --format csv gen0-g.txt 2>/dev/null | grep -q ',study,,input,' && fail "legacy csv holds study records"

# A row with an empty needed cell is left out and named; the rest is analysed.
printf 'study,r,n1,n2\nA,0.5,10,11\nB,,12,13\nC,0.25,14,15\n' >gap.csv
printf '0.5,10,11\n0.25,14,15\n' >gap.txt
"$zelvant" report --correlations gap.txt -o gap-legacy.prn 2>/dev/null || true
status=0
"$zelvant" report --correlations gap.csv -o gap.prn 2>err || status=$?
expect_eq "gap: status" 0 "$status"
expect_eq "gap: message" "zelvant: gap.csv: 第3行 (B)缺少 r,不納入分析" "$(cat err)"
cmp -s gap-legacy.prn gap.prn || fail "gap: report differs from the legacy file's"

# Tables that cannot be analysed: exit 1, the reason, no report written.
reject() {  # reject NAME CONTENT MESSAGE [OPTIONS...]
  local name=$1 content=$2 expected=$3 status=0
  shift 3
  printf '%b' "$content" >"$name"
  rm -f out.prn
  "$zelvant" report "$@" "$name" -o out.prn 2>err || status=$?
  expect_eq "$name: status" 1 "$status"
  expect_eq "$name: message" "zelvant: $name: $expected" "$(cat err)"
  [[ -e out.prn ]] && fail "$name: a report was written"
  return 0
}
reject missing.csv 'study,mean1,mean2,sd1,n1,n2\nA,1,2,3,4,5\n' \
  "缺少欄位 sd2 (需要 mean1, mean2, sd1, sd2 (或 sd), n1, n2);檔案中的欄位: study, mean1, mean2, sd1, n1, n2"
reject word.csv 'study;r;n1;n2\nA;0,5;zehn;11\n' "第2行「n1」欄的「zehn」不是數字" --correlations
reject latin1.csv 'study,r,n1,n2\nM\xfcller,0.5,10,11\n' "第2行不是 UTF-8 文字" --correlations
reject nothing.csv 'study,r,n1,n2\n' "資料檔中沒有可分析的研究" --correlations
reject own.csv 'Trial,corr,n1,n2\nA,0.5,10,11\n' \
  "--columns 指定的標題「rho」不在檔案中;檔案中的欄位: Trial, corr, n1, n2" --correlations --columns r=rho

# A --columns text that is not ROLE=HEADER pairs is a usage error.
status=0
"$zelvant" report --correlations --columns mean1=x gap.csv -o out.prn 2>err || status=$?
expect_eq "columns usage: status" 2 "$status"
grep -q -- "--columns" err || fail "columns usage: message $(cat err)"

finish
