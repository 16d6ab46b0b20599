#!/usr/bin/env bash
# An analysis program drawn on a real 80 x 25 terminal (a detached tmux pane)
# with frames left out in a burst: at the end the terminal shows what the
# screen held, for a long echo followed by the report and its end sweep, and
# for an echo ended by a rejected line.
source "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 0
fi

endMessage='我是正常結束的,請放心!!!'
socket="$work/tmux.sock"
tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup='tm kill-server 2>/dev/null || true'
screen() { tm capture-pane -p -t "$session" | sed 's/ *$//'; }
wait_for() {  # wait_for REGEX: until a line of the screen matches, for at most 30 seconds
  local deadline=$((SECONDS + 30))
  until screen | grep -Eq -- "$1"; do
    if ((SECONDS >= deadline)); then
      fail "timed out waiting for [$1]; the screen:"
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}

cd "$work"
python3 - <<'PY'
import random
random.seed(5)
rows = ["%.2f,%.2f,%.2f,%.2f,%d,%d\r\n" % (random.uniform(10, 20), random.uniform(10, 20),
        random.uniform(1, 6), random.uniform(1, 6), random.randint(5, 200),
        random.randint(5, 200)) for _ in range(2730)]
open("big.txt", "w", newline="").writelines(rows)
rows[1999] = "1,2,3,4,5,6,7\r\n"
open("bad.txt", "w", newline="").writelines(rows)
PY
run() {  # run SESSION DATA: zelvant2 in a new pane, its exit status after it
  session=$1
  local command
  printf -v command 'cd %q && env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off %q %q; echo "exit=$?"; exec sleep 600' \
    "$work" "$ZELVANT_BIN/zelvant2" "$2"
  tm new-session -d -s "$session" -x 80 -y 25 "bash -c '$command'"
  wait_for '^exit=[0-9]+$'
}

run big big.txt
expect_eq "after 2730 studies: the end message, then the exit status" \
  "$(for i in {1..23}; do echo "$endMessage"; done)
exit=0" "$(screen | grep -v '^$')"
[[ -f BIG.prn ]] || fail "no report BIG.prn"

run bad bad.txt
piped=$(ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" bad.txt 2>/dev/null | tail -n 2) || true
[[ $piped == *"第2000筆資料有7項,應是6項" ]] || fail "the piped run does not end with the message: [$piped]"
expect_eq "a rejected line after a long echo: the last echo row, then the message (as piped)" \
  "$piped
exit=1" "$(screen | grep -v '^$' | tail -n 3)"
finish
