#!/usr/bin/env bash
# The page of `zelvant page` as a reader meets it: opened in headless Chromium
# and checked against the CSV export of the same data file (texts, the
# position of every mark, a screenshot, no browser error), for the bundled
# examples, a run that ends with a run-time fault and 2730 studies.
source "$(dirname "$0")/lib.sh"
check="/usr/bin/python3 $ZELVANT_SOURCE_DIR/tests/browser/check_page.py"

cd "$work"
# page_case NAME DATA [--fault] [zelvant options...]
page_case() {
  local name=$1 data=$2 fault=
  shift 2
  if [[ ${1:-} == --fault ]]; then
    fault=--fault
    shift
  fi
  local status=0 expected=0
  [[ -n $fault ]] && expected=1
  "$ZELVANT_BIN/zelvant" page "$@" "$data" -o "$name.html" 2>"$name.err" || status=$?
  expect_eq "$name: exit status of page" "$expected" "$status"
  status=0
  "$ZELVANT_BIN/zelvant" export --format csv "$@" "$data" -o "$name.csv" 2>/dev/null || status=$?
  expect_eq "$name: exit status of export" "$expected" "$status"
  [[ -s $name.html ]] || { fail "$name: no page"; return; }
  $check "$name.html" "$name.csv" $fault >"$name.check" 2>&1 || fail "$name: $(cat "$name.check")"
}

page_case stroke "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt"
page_case stroke-nondirectional "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt" --test non-directional
page_case adherence "$ZELVANT_SOURCE_DIR/examples/adherence-r.txt" --correlations

# One study: the leave-one-out table divides 0 by 0 at Qi; the page shows the
# study's values and says where the run ended.
printf '12,10,4,4,10,10\r\n' >one.txt
page_case one one.txt --fault
grep -q '除數為 0' one.html || fail "the fault page does not name the message"
grep -q 'The fault happened in Hedges&amp;Olkin(1985), the leave-one-out table, study 1, at Qi\.' \
  one.html || fail "the fault page does not say where the run ended"

# 2730 studies, the most a data file holds.
/usr/bin/python3 - >many.txt <<'PY'
import random
random.seed(2730)
for _ in range(2730):
    m1, m2 = random.uniform(10, 20), random.uniform(10, 20)
    print("%.3f,%.3f,%.3f,%.3f,%d,%d\r" % (m1, m2, random.uniform(1, 6), random.uniform(1, 6),
                                           random.randint(5, 200), random.randint(5, 200)))
PY
page_case many many.txt

# Where the pages go: beside the data file by default, one per data file in a
# directory, never several into one file.
mkdir -p data pages
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" data/study1.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" data/study2.dat
"$ZELVANT_BIN/zelvant" page data/study1.txt || fail "page beside the data file"
[[ -s data/study1.html ]] || fail "no data/study1.html"
"$ZELVANT_BIN/zelvant" page data/study1.txt data/study2.dat -o pages/ || fail "pages into a directory"
[[ -s pages/study1.html && -s pages/study2.html ]] || fail "not one page per data file"
status=0
"$ZELVANT_BIN/zelvant" page data/study1.txt data/study2.dat -o both.html 2>usage.err || status=$?
expect_eq "several pages into one file" 2 "$status"
[[ -e both.html ]] && fail "several pages were written into one file"
finish
