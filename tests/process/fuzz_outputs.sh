#!/usr/bin/env bash
# The command over random small data files, every output parsed (JSON
# strictly, CSV as UTF-8, the page as HTML5, the text as UTF-8): a bounded,
# seeded run (tests/process/fuzz_outputs.py says what it checks). The long run
# of docs/testing.md is the same script with ZELVANT_FUZZ_FILES and
# ZELVANT_FUZZ_SEED set.
source "$(dirname "$0")/lib.sh"
# Fewer files under the sanitizers, where each run takes many times longer.
default_files=300
[[ ${ZELVANT_SANITIZED:-0} == 1 ]] && default_files=100
files=${ZELVANT_FUZZ_FILES:-$default_files}
seed=${ZELVANT_FUZZ_SEED:-20270102}
status=0
# Debian's Python, which has html5lib (tools/setup.sh test installs it).
/usr/bin/python3 "$ZELVANT_SOURCE_DIR/tests/process/fuzz_outputs.py" --bin "$ZELVANT_BIN" \
  --files "$files" --seed "$seed" --keep "$work/files" >"$work/log" 2>&1 || status=$?
grep -v '^[0-9]* files, ' "$work/log" | head -20 >&2 || true
expect_eq "the fuzz run's status (seed $seed, $files files)" 0 "$status"
# Every file was run through the four outputs.
read -r counted _ runs _ < <(tail -n 1 "$work/log" | tr -d ',')
if ! ((counted > files && runs == 4 * counted)); then
  fail "the fuzz run ran $runs commands over $counted files: $(tail -n 1 "$work/log")"
fi
finish
