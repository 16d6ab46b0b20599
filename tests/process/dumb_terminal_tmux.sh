#!/usr/bin/env bash
# The programs on a dumb terminal (TERM=dumb in a tmux pane, as an editor's
# shell buffer sets it), every byte the terminal receives recorded: the
# launcher, the analysis program it starts and the zelvant command send no
# escape sequence at all (no cursor addressing, no erasing, no query of the
# cursor position), and the screen reads as the session went: each prompt,
# each reply once (by the terminal's own echo), the program's lines and its
# end message, and "Good Bye!". The same session with TERM=screen is drawn
# with escape sequences, so the recording sees them where they are sent.
source "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 0
fi

prompt='請輸入你要分析的資料檔(不輸入代表結束):'
choice='請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數'
endMessage='我是正常結束的,請放心!!!'

socket="$work/tmux.sock"
tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup='tm kill-server 2>/dev/null || true'
screen() { tm capture-pane -p -t "$1" | sed 's/ *$//'; }
wait_for() {  # wait_for SESSION REGEX: at most 20 seconds
  local deadline=$((SECONDS + 20))
  until screen "$1" | grep -Eq -- "$2"; do
    if ((SECONDS >= deadline)); then
      fail "$1: timed out waiting for [$2]; the screen:"
      screen "$1" >&2
      return 1
    fi
    sleep 0.1
  done
}
quoted() { sed 's/[][()$.*^+?{}|\\]/\\&/g' <<<"$1"; }

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" second.txt

# start SESSION TERM COMMAND...: a pane that runs the command once Enter is
# pressed, its exit status shown after it; every byte the pane receives from
# the moment it waits goes to SESSION.received.
start() {
  local session=$1 term=$2
  shift 2
  local command
  printf -v command 'cd %q && read -r _ && env -i PATH=/usr/bin:/bin TERM=%q LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off ZELVANT_PROGRESS_AFTER=0' \
    "$work" "$term"
  command+=$(printf ' %q' "$@")
  command+='; echo "exit=$?"; exec sleep 600'
  tm new-session -d -s "$session" -x 80 -y 25 "bash -c $(printf %q "$command")"
  tm pipe-pane -t "$session" -o "cat >>$work/$session.received"
  tm send-keys -t "$session" Enter
}
escapes() { grep -c $'\e' "$work/$1.received" || true; }

# The launcher: a reply, a wrong key, key 1 (zelvant2 runs), an empty reply.
start dumb dumb "$ZELVANT_BIN/main"
wait_for dumb "^$(quoted "$prompt")"
tm send-keys -t dumb -l studies.txt
tm send-keys -t dumb Enter
wait_for dumb "^$(quoted "$choice")"
tm send-keys -t dumb -l x
deadline=$((SECONDS + 20))
until (($(screen dumb | grep -cF -- "$choice") == 2)) || ((SECONDS >= deadline)); do sleep 0.1; done
tm send-keys -t dumb -l 1
wait_for dumb "^$(quoted "$prompt")\$"
tm send-keys -t dumb Enter
wait_for dumb '^exit=[0-9]+$'
cmp -s STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" ||
  fail "the report of the run on the dumb terminal differs from the golden file"
expect_eq "escape sequences sent to the dumb terminal" 0 "$(escapes dumb)"
shown=$(screen dumb | grep -v '^$')
expect_eq "the reply shown once, then the choice line twice (a wrong key)" "${prompt}studies.txt
$choice
$choice" "$(head -n 3 <<<"$shown")"
expect_eq "the end of the session" "$endMessage
報表檔:STUDIES.prn
$prompt
Good Bye!
exit=0" "$(tail -n 5 <<<"$shown")"
grep -q '^ 2   11   10   2   3   20   15$' <<<"$shown" || fail "the loader's echo of study 2 is not shown"

# The zelvant command's progress line is drawn with erasing: on a dumb
# terminal there is none, and the report text still reaches the pane.
start command dumb "$ZELVANT_BIN/zelvant" text studies.txt second.txt
wait_for command '^exit=[0-9]+$'
expect_eq "escape sequences of the command on the dumb terminal" 0 "$(escapes command)"
grep -aq 'zelvant: [0-9]/2 ' "$work/command.received" && fail "a progress line on the dumb terminal"
screen command | grep -q '^exit=0$' || fail "the command's run on the dumb terminal failed"

# The control: on a terminal that takes them, the same launcher draws with
# escape sequences and asks for the cursor position after zelvant2.
start drawn screen "$ZELVANT_BIN/main"
wait_for drawn "^$(quoted "$prompt")"
tm send-keys -t drawn -l studies.txt
tm send-keys -t drawn Enter
wait_for drawn "^$(quoted "$choice")"
tm send-keys -t drawn -l 1
wait_for drawn "^$(quoted "$prompt")\$"
tm send-keys -t drawn Enter
wait_for drawn '^exit=[0-9]+$'
grep -aqF $'\e[6n' "$work/drawn.received" || fail "no cursor query on TERM=screen"
grep -aqF $'\e[1;25r' "$work/drawn.received" || fail "no scroll region on TERM=screen"
finish
