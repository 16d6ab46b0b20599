#!/usr/bin/env bash
# zelvant text in a real terminal (a detached tmux pane, UTF-8 locale, 250
# columns): after each line of the text the terminal reports where its cursor
# stands, and every line must end in the column where the Big5 report's line
# ends, for each bundled example. The text itself is shown by zelvant in the
# pane, and no progress line appears there for a short run.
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

tm new-session -d -s text -x 250 -y 50 "bash --norc"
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

# Run in the terminal itself, the text is what the pane shows, and a short
# run draws no progress line.
tm send-keys -t text "clear; $ZELVANT_BIN/zelvant text $work/two-studies/two-studies.txt | tail -n 3; echo END" Enter
deadline=$((SECONDS + 20))
until tm capture-pane -p -t text | grep -q '^END'; do
  ((SECONDS < deadline)) || { fail "zelvant text did not finish in the terminal"; break; }
  sleep 0.1
done
shown=$(tm capture-pane -p -t text | sed 's/ *$//' | grep -B3 '^END' | head -n 3)
expect_eq "shown in the terminal" "$(tail -n 3 "$work/two-studies.txt" | sed 's/ *$//')" "$shown"
tm capture-pane -p -t text | grep -q 'zelvant: 1/1' && fail "a progress line for a short run"

# A run of many files that takes more than a second shows a progress line on
# the terminal, which is gone at the end; in a pipe there is none.
mkdir "$work/many" "$work/many-out"
python3 - "$work/many" <<'PY'
import random, sys
random.seed(7)
rows = "".join("%.3f,%.3f,%.3f,%.3f,%d,%d\r\n" % (random.uniform(10, 20), random.uniform(10, 20),
               random.uniform(1, 6), random.uniform(1, 6), random.randint(5, 200),
               random.randint(5, 200)) for _ in range(2730))
for i in range(80):
    open("%s/s%02d.txt" % (sys.argv[1], i), "w").write(rows)
PY
tm send-keys -t text "clear; $ZELVANT_BIN/zelvant report $work/many/*.txt -o $work/many-out/; echo END" Enter
deadline=$((SECONDS + 120))
seen=0
until tm capture-pane -p -t text | grep -q '^END'; do
  tm capture-pane -p -t text | grep -Eq 'zelvant: [0-9]+/80 .*s[0-9]+\.txt' && seen=1
  ((SECONDS < deadline)) || { fail "the run of many files did not finish"; break; }
  sleep 0.05
done
((seen)) || fail "no progress line on the terminal"
tm capture-pane -p -t text | grep -q 'zelvant: [0-9]*/80' && fail "the progress line stayed"
expect_eq "many files: reports" 80 "$(ls "$work/many-out" | wc -l)"
"$ZELVANT_BIN/zelvant" report "$work"/many/*.txt -o "$work/many-out/" 2>"$work/many.err"
expect_eq "no progress line in a pipe" "" "$(cat "$work/many.err")"
finish
