#!/usr/bin/env bash
# zelvant text in a real terminal (a detached tmux pane, UTF-8 locale, 250
# columns): after each line of the text the terminal reports where its cursor
# stands, and every line must end in the column where the Big5 report's line
# ends, for each bundled example. The text itself is shown by zelvant in the
# pane, and the progress line of a run of several files is drawn and cleared
# there (the delay before it is the test's: ZELVANT_PROGRESS_AFTER).
source "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 0
fi

socket="$work/tmux.sock"
tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup='tm kill-server 2>/dev/null || true'
export LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_SOUND=off

# Prints each line of $1, asks the terminal for its cursor position and
# writes the column the line ended in (0-based) to $2, one per line.
cat >"$work/columns.sh" <<'SH'
stty -icanon -echo
while IFS= read -r line; do
  printf '\r\033[2K%s\033[6n' "$line"
  IFS= read -r -s -d R reply </dev/tty
  echo "$((${reply##*;} - 1))" >>"$2"
done <"$1"
echo done >>"$2.done"
SH

wait_file() {
  local deadline=$((SECONDS + 60))
  until [[ -e $1 ]]; do
    ((SECONDS < deadline)) || { fail "timed out waiting for $1"; return 1; }
    sleep 0.1
  done
}

# The pane's shell keeps no history: nothing is written into the home directory.
tm new-session -d -s text -x 250 -y 50 "HISTFILE=/dev/null bash --norc"
examples=(two-studies:directional stroke-units:directional two-correlations:correlations
  adherence-r:correlations)
for entry in "${examples[@]}"; do
  name=${entry%%:*} kind=${entry#*:}
  option=(--test directional)
  program=zelvant2
  if [[ $kind == correlations ]]; then option=(--correlations) program=zelvant4; fi
  mkdir -p "$work/$name" && cp "$ZELVANT_SOURCE_DIR/examples/$name.txt" "$work/$name/"
  (cd "$work/$name" && "$ZELVANT_BIN/$program" "$name.txt" >/dev/null 2>&1) ||
    fail "$name: legacy run"
  prn=$(ls "$work/$name"/*.prn)
  "$ZELVANT_BIN/zelvant" text "${option[@]}" "$work/$name/$name.txt" >"$work/$name.txt"
  tm send-keys -t text "bash $work/columns.sh $work/$name.txt $work/$name.columns" Enter
  wait_file "$work/$name.columns.done" || continue
  # The Big5 line lengths: bytes are columns there.
  tr -d '\r' <"$prn" | awk '{ print length($0) }' LC_ALL=C >"$work/$name.expected"
  if ! cmp -s "$work/$name.expected" "$work/$name.columns"; then
    fail "$name: line ends differ (line: Big5 | terminal):
$(paste -d'|' "$work/$name.expected" "$work/$name.columns" | awk -F'|' '$1 != $2 { print NR ": " $0 }' | head)"
  fi
  expect_eq "$name: lines" "$(wc -l <"$work/$name.expected")" "$(wc -l <"$work/$name.columns")"
done

# Runs a command line in the pane and waits for its end; what the terminal
# received meanwhile, every byte, is left in $work/received.
run_in_pane() {  # run_in_pane what command-line
  rm -f "$work/received"
  tm pipe-pane -t text -o "cat >>$work/received"
  tm send-keys -t text "clear; $2; echo EN''D" Enter
  local deadline=$((SECONDS + 60))
  until [[ -f $work/received ]] && grep -aq $'END\r$' "$work/received"; do
    ((SECONDS < deadline)) || { fail "$1: no END from the terminal within 60 s"; break; }
    sleep 0.05
  done
  tm pipe-pane -t text
}
# Whether the terminal received a progress line "zelvant: N/TOTAL NAME".
drew_progress() { grep -aq "zelvant: [0-9]*/$1 " "$work/received"; }

# Run in the terminal itself, the text is what the pane shows, and a short
# run draws no progress line.
run_in_pane "one short run" "$ZELVANT_BIN/zelvant text $work/two-studies/two-studies.txt | tail -n 3"
shown=$(tm capture-pane -p -t text | sed 's/ *$//' | grep -B3 '^END' | head -n 3)
expect_eq "shown in the terminal" "$(tail -n 3 "$work/two-studies.txt" | sed 's/ *$//')" "$shown"
drew_progress 1 && fail "a progress line for a short run: $(cat -v "$work/received")"

# The progress line is drawn as each file starts once the run has taken the
# delay (here none), and cleared before the end; the terminal shows it no
# more. With a delay no run reaches it draws nothing; in a pipe there is none.
mkdir "$work/many" "$work/many-out"
for name in two-studies stroke-units; do
  for copy in 1 2; do cp "$ZELVANT_SOURCE_DIR/examples/$name.txt" "$work/many/$name-$copy.txt"; done
done
run="$ZELVANT_BIN/zelvant report $work/many/*.txt -o $work/many-out/"
run_in_pane "delay 0" "ZELVANT_PROGRESS_AFTER=0 $run"
lines=$(tr '\r' '\n' <"$work/received" | grep -ao 'zelvant: [0-9]*/4 .*' || true)
expect_eq "delay 0: a progress line as each file starts" "zelvant: 1/4 $work/many/stroke-units-1.txt
zelvant: 2/4 $work/many/stroke-units-2.txt
zelvant: 3/4 $work/many/two-studies-1.txt
zelvant: 4/4 $work/many/two-studies-2.txt" "$(sed 's/\x1b\[K//g' <<<"$lines")"
# The last line is cleared (a return and an erase of the line) before END.
tail=$(python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); i = d.rfind(b"zelvant: 4/4"); print(repr(d[i:d.find(b"END", i)]))' "$work/received")
[[ $tail == *"two-studies-2.txt\\r\\x1b[K"* ]] || fail "delay 0: the progress line is not cleared at the end: $tail"
tm capture-pane -p -t text | grep -q 'zelvant: [0-9]*/4' && fail "delay 0: the progress line stayed on the screen"
expect_eq "delay 0: reports" 4 "$(ls "$work/many-out" | wc -l)"
run_in_pane "delay 1000" "ZELVANT_PROGRESS_AFTER=1000 $run"
drew_progress 4 && fail "delay 1000: a progress line: $(cat -v "$work/received")"
ZELVANT_PROGRESS_AFTER=0 "$ZELVANT_BIN/zelvant" report "$work"/many/*.txt -o "$work/many-out/" \
  2>"$work/many.err"
expect_eq "no progress line in a pipe" "" "$(cat "$work/many.err")"
finish
