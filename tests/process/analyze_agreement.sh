#!/usr/bin/env bash
# zelvant analyze on the bundled reviews agrees with the reference package's
# results kept in tests/reference/analyze/expected (every measure and model of
# each review), from the CSV, TSV and European CSV files in tests/data/reviews
# as researchers keep them, and from an .xlsx of two made by a script.
source "$(dirname "$0")/lib.sh"

reference=$ZELVANT_SOURCE_DIR/tests/reference/analyze
reviews=$ZELVANT_SOURCE_DIR/tests/data/reviews
python3 "$ZELVANT_SOURCE_DIR/tests/process/compare_analyze.py" "$ZELVANT_BIN/zelvant" \
  "$reference" "$reviews" || fail "the CSV reviews disagree with the reference"

python3 "$ZELVANT_SOURCE_DIR/tests/process/make_xlsx.py" "$work" \
  "$reviews/normand1999.tsv" "$reviews/bcg-own-headers.csv"
XLSX=$work python3 "$ZELVANT_SOURCE_DIR/tests/process/compare_analyze.py" \
  "$ZELVANT_BIN/zelvant" "$reference" "$reviews" || fail "the xlsx reviews disagree with the reference"

# A sheet the workbook lacks: the message names it and the sheets there are.
status=0
"$ZELVANT_BIN/zelvant" analyze "$work/normand1999.xlsx" --sheet Reviews --lang en >out 2>err || status=$?
expect_eq "--sheet missing: status" 1 "$status"
expect_eq "--sheet missing: message" \
  "zelvant: $work/normand1999.xlsx: no sheet \"Reviews\"; the sheets are: Review" "$(cat err)"
expect_eq "--sheet missing: no output" "" "$(cat out)"
finish
