#!/usr/bin/env bash
# Runs at once: many programs on different data files of one directory, and
# several on the same data file. Every run ends with status 0, every report is
# whole and equal to the one a run alone writes (never a mix of two runs), and
# no temporary file is left.
source "$(dirname "$0")/lib.sh"

# Data files large enough that the reports are written in many pieces.
cd "$work"
mkdir alone together same
for ((i = 0; i < 150; i++)); do cat "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt"; done >big2.txt
for ((i = 0; i < 120; i++)); do cat "$ZELVANT_SOURCE_DIR/examples/adherence-r.txt"; done >big4.txt
program_of() { case $(($1 % 3)) in 0) echo zelvant2 ;; 1) echo zelvant5 ;; 2) echo zelvant4 ;; esac; }
data_of() { if [[ $1 == zelvant4 ]]; then echo big4.txt; else echo big2.txt; fi; }

# The report each program writes alone.
for program in zelvant2 zelvant5 zelvant4; do
  cp "$(data_of $program)" "alone/$program.txt"
  (cd alone && ZELVANT_SOUND=off "$ZELVANT_BIN/$program" "$program.txt" >/dev/null) ||
    fail "$program alone"
done

# Twelve runs at once on twelve files of one directory.
runs=12
pids=()
for ((i = 0; i < runs; i++)); do
  program=$(program_of $i)
  cp "$(data_of $program)" "together/d$i.txt"
  (cd together && exec env ZELVANT_SOUND=off "$ZELVANT_BIN/$program" "d$i.txt" >"out$i" 2>&1) &
  pids+=($!)
done
for ((i = 0; i < runs; i++)); do
  status=0
  wait "${pids[$i]}" || status=$?
  expect_eq "run $i status" 0 "$status"
done
for ((i = 0; i < runs; i++)); do
  program=$(program_of $i)
  cmp -s "together/D$i.prn" "alone/${program^^}.prn" || fail "run $i ($program): report differs"
  cmp -s "together/d$i.txt" "$(data_of $program)" || fail "run $i: data file changed"
done
ls -a together | grep -q '\.tmp$' && fail "together: a temporary file was left"

# Six runs at once on the same data file, then zelvant2 and zelvant5 together:
# the report is always one whole report of one run.
cp big2.txt same/data.txt
pids=()
for ((i = 0; i < 6; i++)); do
  (cd same && exec env ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null 2>&1) &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  expect_eq "same file run status" 0 "$status"
done
cmp -s same/DATA.prn alone/ZELVANT2.prn || fail "same file: report differs"
for ((round = 0; round < 3; round++)); do
  (cd same && ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null 2>&1) &
  first=$!
  (cd same && ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant5" data.txt >/dev/null 2>&1) &
  second=$!
  wait "$first" || fail "round $round: zelvant2 failed"
  wait "$second" || fail "round $round: zelvant5 failed"
  cmp -s same/DATA.prn alone/ZELVANT2.prn || cmp -s same/DATA.prn alone/ZELVANT5.prn ||
    fail "round $round: the report is a mix of two runs"
done
cmp -s same/data.txt big2.txt || fail "same file: data file changed"
ls -a same | grep -q '\.tmp$' && fail "same: a temporary file was left"

# A run ended by a signal while it writes its report leaves the old report as
# it was and no temporary file, for every catchable signal that ends a
# process. The run is stopped (SIGSTOP) to look at it: only once its temporary
# report exists does it get the signal, and then it continues into it.
mkdir signal
cat big2.txt big2.txt >signal/data.txt  # 2700 studies
signal_case() {  # signal_case NAME: 0 when the signal reached a run writing its report
  local name=$1 pid stopped=0
  printf 'old report' >signal/DATA.prn
  (cd signal && exec env ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null 2>&1) &
  pid=$!
  signal_while_present "$pid" "signal/.DATA.prn.*.tmp" "$name" && stopped=1
  local status=0
  wait "$pid" || status=$?
  ls -a signal | grep -q '\.tmp$' && fail "signal $name: a temporary file was left"
  ((stopped)) || return 1
  expect_eq "signal $name: exit status" $((128 + $(kill -l "$name"))) "$status"
  [[ $(head -c 20 signal/DATA.prn) == "old report" ]] || fail "signal $name: old report replaced"
  return 0
}
# (A closed pipe, SIGPIPE, never ends a run: the console ignores it.)
for name in TERM INT HUP QUIT USR1 USR2 ALRM XCPU VTALRM PROF; do
  reached=0
  for ((attempt = 0; attempt < 20; attempt++)); do
    if signal_case "$name"; then
      reached=1
      break
    fi
  done
  ((reached)) || fail "signal $name: never reached a run while it wrote its report"
done
finish
