#!/usr/bin/env bash
# zelvant analyze as a whole process: bad input ends with its message and
# status and writes nothing (an older output stays byte for byte, no
# temporary file is left); the data file is never an output; -o's name picks
# the format; --help and the language choice.
source "$(dirname "$0")/lib.sh"

zelvant=$ZELVANT_BIN/zelvant
cd "$work"
export ZELVANT_LANG=en
good='study,yi,vi\nA,0.1,0.02\nB,0.3,0.04\nC,-0.2,0.05\n'

# Each bad input: the file's text, the arguments, the exit status and a word
# of the message.
cases=(
  "not_a_number|study,yi,vi\nA,0.1,0.02\nB,x1,0.04\n||1|line 3, column \"yi\": \"x1\" is not a number"
  "negative_variance|study,yi,vi\nA,0.1,-1\n||1|out of range"
  "missing_roles|study,mean1,sd1\nA,1,2\n||1|the headers are: study, mean1, sd1"
  "not_utf8|study,yi,vi\nA\xe9,0.1,0.02\n||1|line 2: not UTF-8"
  "empty|||1|empty"
  "header_alone|study,yi,vi\n||1|header line alone"
  "unknown_measure|$good|--measure LOGOR|2|the measures are: OR, RR"
  "unknown_method|$good|--method fast|2|the methods are: FE, DL"
  "columns_header|$good|--columns yi=effect|1|no column headed \"effect\""
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name text args status words <<<"$entry"
  mkdir "$name"
  printf "$text" >"$name/data.csv"
  cp "$name/data.csv" "$name/data.before"
  echo "older results" >"$name/out.json"
  set +e
  # shellcheck disable=SC2086
  "$zelvant" analyze "$name/data.csv" $args -o "$name/out.json" >"$name/stdout" 2>"$name/stderr"
  actual=$?
  set -e
  expect_eq "$name: exit status" "$status" "$actual"
  grep -qF -- "$words" "$name/stderr" || fail "$name: no [$words] in: $(cat "$name/stderr")"
  expect_eq "$name: older output kept" "older results" "$(cat "$name/out.json")"
  cmp -s "$name/data.csv" "$name/data.before" || fail "$name: the data file changed"
  expect_eq "$name: nothing else written" "data.before data.csv out.json stderr stdout" \
    "$(cd "$name" && echo *)"
  [[ ! -s $name/stdout ]] || fail "$name: standard output: $(cat "$name/stdout")"
done

# The data file is never the output, under its own name or another.
mkdir runs
cd runs
printf "$good" >data.csv
cp data.csv data.before
ln -s data.csv link.csv
for target in data.csv link.csv ./data.csv; do
  set +e
  "$zelvant" analyze data.csv --format csv -o "$target" 2>stderr
  actual=$?
  set -e
  expect_eq "-o $target: exit status" 2 "$actual"
  grep -q "replace the data file" stderr || fail "-o $target: $(cat stderr)"
  cmp -s data.csv data.before || fail "-o $target: the data file changed"
done

# -o's name picks the format, --format wins; a good run replaces the old file.
echo "older results" >out.json
"$zelvant" analyze data.csv -o out.json 2>stderr || fail "json run: $(cat stderr)"
python3 -c 'import json,sys; d=json.load(open("out.json")); assert d["k"] == 3, d' ||
  fail "out.json is not the run's JSON"
"$zelvant" analyze data.csv -o out.csv || fail "csv run"
expect_eq "csv header" "study,row,yi,vi,sei,ci_lb,ci_ub,weight" "$(head -1 out.csv)"
"$zelvant" analyze data.csv --format csv --table model -o - >model.csv || fail "model run"
expect_eq "model rows" 2 "$(wc -l <model.csv)"
"$zelvant" analyze data.csv -o out.json --format text || fail "text to .json"
grep -q "random-effects model" out.json || fail "--format text did not win over .json"
"$zelvant" analyze data.csv -o forest.svg 2>stderr || fail "svg run: $(cat stderr)"
python3 -c 'import sys, xml.etree.ElementTree as E; E.parse("forest.svg")' ||
  fail "forest.svg is not well-formed XML"
# -o a directory: the data file's name with .analysis and the format's
# extension; a device is written as it is.
mkdir outputs
"$zelvant" analyze data.csv --format json -o outputs/ || fail "-o outputs/"
expect_eq "-o a directory" "data.analysis.json" "$(cd outputs && echo *)"
"$zelvant" analyze data.csv --format json -o /dev/null || fail "-o /dev/null"
rm -r outputs
expect_eq "no temporary file left" \
  "data.before data.csv forest.svg link.csv model.csv out.csv out.json stderr" \
  "$(echo *)"

# Help lists the measures, methods and roles; the language follows
# --lang, ZELVANT_LANG, then the locale.
"$zelvant" analyze --help >help.txt
for word in "SMD" "Mantel-Haenszel" "events1" "m1i (mean1)" "Example"; do
  grep -qF -- "$word" help.txt || fail "help lacks [$word]"
done
ZELVANT_LANG= LC_ALL= LC_MESSAGES= LANG=C.UTF-8 "$zelvant" analyze --help | grep -q "用法" ||
  fail "the C locale does not give Traditional Chinese"
ZELVANT_LANG= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 "$zelvant" analyze --help | grep -q "Usage" ||
  fail "an English locale does not give English"
ZELVANT_LANG=zh-TW "$zelvant" analyze --help --lang en | grep -q "Usage" ||
  fail "--lang does not win over ZELVANT_LANG"
finish
