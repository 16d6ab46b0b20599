#!/usr/bin/env bash
# zelvant analyze's referee's questions as a whole process: every section in
# one JSON run of the bundled BCG trials, the CSV tables by -o, the text in
# both languages, and bad input ending with its message and status while an
# older output stays.
source "$(dirname "$0")/lib.sh"

zelvant=$ZELVANT_BIN/zelvant
bcg=$ZELVANT_SOURCE_DIR/examples/bcg-vaccine.csv
cd "$work"
export ZELVANT_LANG=en

"$zelvant" analyze "$bcg" --measure RR --by allocation --moderators latitude,allocation \
  --leave-one-out --influence --cumulative --sort-by year -o all.json 2>stderr ||
  fail "all questions: $(cat stderr)"
python3 - all.json <<'PY' || fail "all.json lacks a section or a value"
import json, sys
d = json.load(open(sys.argv[1]))
keys = ["subgroups", "subgroup_test", "meta_regression", "leave_one_out", "trim_and_fill",
        "rank_test", "egger", "influence", "cumulative"]
assert list(d)[-len(keys):] == keys, list(d)
assert [g["group"] for g in d["subgroups"]] == ["alternate", "random", "systematic"]
assert d["subgroup_test"]["df"] == 2
assert [c["term"] for c in d["meta_regression"]["coefficients"]] == \
    ["intrcpt", "latitude", "allocation=random", "allocation=systematic"]
assert len(d["leave_one_out"]) == len(d["influence"]) == len(d["cumulative"]) == 13
assert d["cumulative"][0]["study"] == "Aronson"  # 1948, the earliest
assert d["trim_and_fill"]["side"] == "right" and d["trim_and_fill"]["k0"] == 1
assert all(isinstance(r["influential"], bool) for r in d["influence"])
PY

# Each CSV table by its name, to a file named .csv.
for entry in "subgroups|group,k,estimate|4" "coefficients|term,estimate,se,zval|3" \
  "leave_one_out|study,row,estimate|14" "influence|study,row,rstudent|14" \
  "cumulative|study,row,estimate|14"; do
  IFS='|' read -r table header lines <<<"$entry"
  "$zelvant" analyze "$bcg" --measure RR --by allocation --moderators latitude --table "$table" \
    -o "$table.csv" 2>stderr || fail "--table $table: $(cat stderr)"
  [[ $(head -1 "$table.csv") == "$header"* ]] || fail "--table $table: $(head -1 "$table.csv")"
  expect_eq "--table $table: lines" "$lines" "$(wc -l <"$table.csv")"
done

# The text names each section, in English and in Traditional Chinese.
"$zelvant" analyze "$bcg" --measure RR --by allocation --moderators latitude --leave-one-out \
  >text.txt || fail "text run"
for words in "Test of subgroup differences: Q(2) = 1.86" "meta-regression on latitude" \
  "Egger's regression test" "Trim-and-fill" "Leave-one-out"; do
  grep -qF -- "$words" text.txt || fail "the text lacks [$words]"
done
"$zelvant" analyze "$bcg" --measure RR --by allocation --lang zh-TW >text-zh.txt || fail "zh-TW run"
for words in "組間差異檢定" "小型研究效應" "修剪填補法"; do
  grep -qF -- "$words" text-zh.txt || fail "the Chinese text lacks [$words]"
done

# Bad input: its status and a word of its message; the older output stays.
printf 'study,yi,vi,dose,arm\nA,0.1,0.02,1,x\nB,0.3,0.04,2,y\nC,-0.2,0.05,unknown,x\nD,0.2,0.03,4,y\n' \
  >bad.csv
cases=(
  "--by Group|1|--by names no column: no column headed \"Group\""
  "--moderators dose|1|line 4, column \"dose\": \"unknown\" is not a number"
  "--moderators arm,arm|1|cannot be estimated"
  "--sort-by dose|2|--sort-by orders the cumulative analysis"
  "--method MH --influence|2|use another --method"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r args status words <<<"$entry"
  echo "older results" >out.json
  set +e
  # shellcheck disable=SC2086
  "$zelvant" analyze bad.csv $args -o out.json >stdout 2>stderr
  actual=$?
  set -e
  expect_eq "$args: exit status" "$status" "$actual"
  grep -qF -- "$words" stderr || fail "$args: no [$words] in: $(cat stderr)"
  expect_eq "$args: older output kept" "older results" "$(cat out.json)"
  [[ ! -s stdout ]] || fail "$args: standard output: $(cat stdout)"
done
finish
