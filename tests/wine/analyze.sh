#!/usr/bin/env bash
# zelvant analyze under Wine against the Linux build: the bundled reviews
# (CSV, TSV, a European CSV, empty cells) with several measures and models
# give the same JSON and CSV (the numbers within a relative 1e-12: the two C
# libraries round a few values of exp, log and the gamma function apart), the
# same text byte for byte, and bad input the same message and exit status.
# (The Windows build reads no .xlsx.)
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)

reviews=$ZELVANT_SOURCE_DIR/tests/data/reviews
cp "$reviews"/* "$work/"
cp "$ZELVANT_SOURCE_DIR/examples/bcg-vaccine.csv" "$work/"
printf 'study,yi,vi\nA,0.1,0.02\nB,x1,0.04\n' >"$work/bad-cell.csv"
cd "$work"
export ZELVANT_LANG=en ZELVANT_CONSOLE_ENCODING=utf-8

cases=(
  "bcg-vaccine.csv --format json"
  "bcg-vaccine.csv --format json --measure RR --method MH"
  "bcg-vaccine.csv --format csv --table model --method DL --knapp-hartung"
  "bcg-vaccine.csv"
  "bcg-vaccine.csv --lang zh-TW"
  "bcg-empty-cells.csv --format json --method PM"
  "normand1999.tsv --format json --measure ROM"
  "normand1999.tsv --format csv --method FE"
  "molloy2014-european.csv --format json --measure COR --method EB"
  "pritz1997.csv --format json --method SJ"
  "hart1999.csv --format json --method HE"
  "bangertdrowns2004-se.csv --format json --method ML"
  "bad-cell.csv --format json"
  "missing.csv"
  "bcg-vaccine.csv --measure XYZ"
)
for entry in "${cases[@]}"; do
  read -r -a words <<<"$entry"
  for side in linux windows; do
    status=0
    run_on "$side" zelvant analyze "${words[@]}" >"$side.out" 2>"$side.err" || status=$?
    echo "$status" >"$side.status"
  done
  python3 "$here/same_numbers.py" linux.out windows.out ||
    fail "$entry: the outputs differ: $(diff linux.out windows.out | head -5)"
  cmp -s linux.err windows.err || fail "$entry: the messages differ: $(cat linux.err windows.err)"
  expect_eq "$entry: exit status" "$(cat linux.status)" "$(cat windows.status)"
done
grep -q '"k": 13' <(run_on windows zelvant analyze bcg-vaccine.csv --format json) ||
  fail "the Windows JSON lacks its studies"

# -o through the Windows safe replace: an older file stays on bad input.
echo "older" >out.json
run_on windows zelvant analyze bad-cell.csv -o out.json 2>/dev/null && fail "bad input ended with 0"
expect_eq "older output kept" "older" "$(cat out.json)"
run_on windows zelvant analyze bcg-vaccine.csv -o out.json || fail "the Windows run failed"
run_on linux zelvant analyze bcg-vaccine.csv -o linux.json
python3 "$here/same_numbers.py" out.json linux.json || fail "-o out.json differs from the Linux file"
finish
