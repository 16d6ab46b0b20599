#!/usr/bin/env bash
# The figures of `zelvant analyze` as a reader meets them: the html page
# opened in headless Chromium and checked against the JSON of the same run
# (tests/browser/check_figures.py), the standalone SVG of each figure read as
# XML, for a ratio measure with subgroups and a moderator, a difference
# measure, hostile study names, another order and a few hundred studies.
source "$(dirname "$0")/lib.sh"
check="/usr/bin/python3 $ZELVANT_SOURCE_DIR/tests/browser/check_figures.py"
bcg="$ZELVANT_SOURCE_DIR/examples/bcg-vaccine.csv"

cd "$work"
# figure_case NAME DATA [check options --] [zelvant options...]
figure_case() {
  local name=$1 data=$2 checks=()
  shift 2
  if [[ ${1:-} == --check ]]; then
    shift
    while [[ $1 != -- ]]; do checks+=("$1"); shift; done
    shift
  fi
  "$ZELVANT_BIN/zelvant" analyze "$data" "$@" --format html -o "$name.html" 2>"$name.err" ||
    { fail "$name: html: $(cat "$name.err")"; return; }
  "$ZELVANT_BIN/zelvant" analyze "$data" "$@" --format json -o "$name.json" 2>/dev/null ||
    { fail "$name: json"; return; }
  $check "$name.html" "$name.json" "${checks[@]}" >"$name.check" 2>&1 ||
    fail "$name: $(cat "$name.check")"
}

figure_case bcg-en "$bcg" --check --downloads -- --measure RR --lang en --by allocation \
  --moderators latitude --show year
figure_case bcg-zh "$bcg" --check --lang zh-TW -- --measure RR --lang zh-TW --by allocation
figure_case bcg-or "$bcg" --measure OR --lang en --method DL

# A difference on a linear axis, and names that would be markup or script.
cat >hostile.csv <<'CSV'
study,yi,vi,dose
"<img src=x onerror=alert(1)>",0.12,0.04,10
"</script><script>alert(2)</script>",-0.30,0.02,20
"Quote ""double"" and 'single' & amp",0.45,0.09,30
Long name of a study that goes on well past the width of any column of a journal's figure 長い名前,0.05,0.01,40
CSV
cut -d, -f1 hostile.csv | tail -n +2 | python3 -c '
import csv, sys
for row in csv.reader(sys.stdin): print(row[0])' >names.txt
# The long name is drawn cut after a whole character with an ellipsis (its
# full text in a title), so the other three are expected whole as labels.
head -3 names.txt >hostile-names.txt
figure_case hostile hostile.csv --check --names hostile-names.txt -- --lang en --moderators dose
grep -q "<title>Long name of a study.*長い名前</title>" hostile.html ||
  fail "hostile: the long name has no title with its whole text"
grep -q '<img' hostile.html && fail "hostile: a raw <img in the page"
[[ $(grep -o '<script' hostile.html | wc -l) == 1 ]] || fail "hostile: a second <script"

# --sort-by effect and weight: the forest plot's rows in that order.
for key in effect weight; do
  "$ZELVANT_BIN/zelvant" analyze "$bcg" --measure RR --lang en --sort-by $key --format svg \
    -o sorted-$key.svg || fail "--sort-by $key"
done
"$ZELVANT_BIN/zelvant" analyze "$bcg" --measure RR --lang en --format json -o bcg.json
python3 - bcg.json sorted-effect.svg sorted-weight.svg <<'PYTHON' || fail "sorted rows"
import json, sys, xml.etree.ElementTree as E
run = json.load(open(sys.argv[1]))
S = "{http://www.w3.org/2000/svg}"
def labels(path):
    root = E.parse(path).getroot()
    return [t.text for t in root.iter(S + "text") if t.get("class") == "study-label"]
by_effect = [s["study"] for s in sorted(run["studies"], key=lambda s: s["yi"])]
by_weight = [s["study"] for s in sorted(run["studies"], key=lambda s: -s["weight"])]
assert labels(sys.argv[2]) == by_effect, (labels(sys.argv[2]), by_effect)
assert labels(sys.argv[3]) == by_weight, (labels(sys.argv[3]), by_weight)
PYTHON

# Each figure alone: well-formed XML, every study named (the forest plots),
# the funnel's axis, the bubble plot's moderator.
for figure in forest subgroups funnel bubble; do
  "$ZELVANT_BIN/zelvant" analyze "$bcg" --measure RR --lang en --by allocation \
    --moderators latitude --format svg --figure $figure -o $figure.svg 2>$figure.err ||
    fail "--figure $figure: $(cat $figure.err)"
done
python3 - bcg.json <<'PYTHON' || fail "standalone SVG"
import json, sys, xml.etree.ElementTree as E
run = json.load(open(sys.argv[1]))
for figure in ("forest", "subgroups", "funnel", "bubble"):
    root = E.parse(figure + ".svg").getroot()
    assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
    text = "\n".join(root.itertext())
    if figure in ("forest", "subgroups"):
        for s in run["studies"]:
            assert s["study"] in text, (figure, s["study"])
    if figure == "funnel":
        assert "Standard error" in text
    if figure == "bubble":
        assert "latitude" in text
    assert not any(0x2e80 <= ord(c) <= 0x9fff for c in text), figure
PYTHON
status=0
"$ZELVANT_BIN/zelvant" analyze "$bcg" --measure RR --format svg --figure bubble -o none.svg \
  2>none.err || status=$?
expect_eq "bubble plot without a moderator: exit status" 1 "$status"
grep -q -- "--moderators" none.err || fail "the bubble plot's message does not name --moderators"
[[ -e none.svg ]] && fail "a bubble plot without a moderator was written"

# The tables beside the figures hold the JSON's values as its text gives them.
options=(--measure RR --lang en --leave-one-out --influence --cumulative --sort-by year --by allocation
  --moderators latitude)
"$ZELVANT_BIN/zelvant" analyze "$bcg" "${options[@]}" --format html -o tables.html
"$ZELVANT_BIN/zelvant" analyze "$bcg" "${options[@]}" --format json -o tables.json
python3 - tables.html tables.json <<'PYTHON' || fail "tables"
import html.parser, json, sys
class Tables(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tables, self.table, self.cell = {}, None, None
    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "table":
            self.table = self.tables.setdefault(attrs["id"], [])
        elif tag == "tr" and self.table is not None:
            self.table.append([])
        elif tag in ("td", "th") and self.table is not None:
            self.cell = ""
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.table[-1].append(self.cell)
            self.cell = None
        elif tag == "table":
            self.table = None
parser = Tables()
parser.feed(open(sys.argv[1], encoding="utf-8").read())
run = json.load(open(sys.argv[2]))
ids = set(parser.tables)
wanted = {"studies-table", "model-table", "subgroups-table", "coefficients-table",
          "leave-one-out-table", "influence-table", "cumulative-table", "bias-tests-table"}
assert wanted <= ids, sorted(ids)
def column(table, name):
    rows = parser.tables[table]
    i = rows[0].index(name)
    return [r[i] for r in rows[1:]]
def text(v):
    return "NA" if v is None else json.dumps(v)
for table, key, name in (("studies-table", "studies", "yi"), ("studies-table", "studies", "weight"),
                         ("leave-one-out-table", "leave_one_out", "estimate"),
                         ("influence-table", "influence", "cook_d"),
                         ("cumulative-table", "cumulative", "estimate")):
    got = column(table, name)[:len(run[key])]
    expected = [text(row[name]) for row in run[key]]
    assert got == expected, (table, name, got[:3], expected[:3])
assert column("cumulative-table", "study added") == [r["study"] for r in run["cumulative"]]
PYTHON

# One study (no heterogeneity, no funnel), two (no small-study tests) and three
# alike (no spread: I² 0, tau² 0).
printf 'study,yi,vi\nA,0.1,0.02\n' >one.csv
printf 'study,yi,vi\nA,0.1,0.02\nB,0.3,0.05\n' >two.csv
printf 'study,yi,vi\nA,0.1,0.02\nB,0.1,0.02\nC,0.1,0.02\n' >alike.csv
for small in one two alike; do
  figure_case $small $small.csv --lang en
  "$ZELVANT_BIN/zelvant" analyze $small.csv --lang en --format svg --figure funnel -o $small.svg ||
    fail "$small: funnel"
  python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' $small.svg ||
    fail "$small: the funnel is not XML"
done

# A few hundred studies: every one named, the page grows in height.
python3 - >many.csv <<'PYTHON'
import random
random.seed(26)
print("study,yi,vi")
for i in range(300):
    print("Study number %d,%.4f,%.4f" % (i + 1, random.gauss(0.2, 0.3), random.uniform(0.01, 0.2)))
PYTHON
figure_case many many.csv --lang en
finish
