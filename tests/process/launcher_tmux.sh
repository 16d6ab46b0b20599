#!/usr/bin/env bash
# The launcher in a real 80 x 25 terminal (a detached tmux pane): the file
# prompt at the top, the choice line below the reply, a key that is not
# echoed, the analysis program's end screen followed by the file prompt, and
# "Good Bye!" after an empty reply; Ctrl-Z at the key prompt and fg in an
# interactive shell; a file name typed while a program runs.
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

session=launcher
screen() { tm capture-pane -p -t "$session"; }
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
cursor() { tm display-message -p -t "$session" '#{cursor_y},#{cursor_x}'; }
# Waits until the screen shows a line matching the extended regular
# expression, for at most 20 seconds.
wait_for() {
  local deadline=$((SECONDS + 20))
  until screen | grep -Eq -- "$1"; do
    if ((SECONDS >= deadline)); then
      fail "timed out waiting for [$1]; the screen:"
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}
quoted() { sed 's/[][()$.*^+?{}|\\]/\\&/g' <<<"$1"; }
promptRe=$(quoted "$prompt")
choiceRe=$(quoted "$choice")

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
printf -v command 'cd %q && env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off %q; echo "exit=$?"; exec sleep 600' \
  "$work" "$ZELVANT_BIN/main"
start() {  # start SESSION: main in a new 80 x 25 pane, its exit status shown after it
  session=$1
  tm new-session -d -s "$session" -x 80 -y 25 "bash -c '$command'"
}
start launcher

# The screen is cleared and the prompt is at the top, the cursor right after it.
wait_for "^$promptRe"
expect_eq "row 1 at start" "$prompt" "$(row 1)"
expect_eq "cursor right after the prompt (0-based row, column in cells)" "0,39" "$(cursor)"
expect_eq "row 2 at start" "" "$(row 2)"

tm send-keys -t "$session" -l studies.txt
tm send-keys -t "$session" Enter
wait_for "^$choiceRe"
expect_eq "row 1 after the reply" "${prompt}studies.txt" "$(row 1)"
expect_eq "row 2: the choice line" "$choice" "$(row 2)"

# A wrong key: not echoed, the choice line once more below.
tm send-keys -t "$session" -l x
deadline=$((SECONDS + 20))
until [[ "$(row 3)" == "$choice" ]] || ((SECONDS >= deadline)); do sleep 0.1; done
expect_eq "row 3: the choice line again" "$choice" "$(row 3)"
expect_eq "rows 1 and 2 unchanged" "${prompt}studies.txt
$choice" "$(screen | sed -n '1,2p' | sed 's/ *$//')"
expect_eq "the key is not echoed: rows 4 to 25 blank" "" "$(screen | sed -n '4,$p' | tr -d ' \n')"
expect_eq "cursor at the start of row 4" "3,0" "$(cursor)"

# Key 1: zelvant2 runs, ends with its end screen, and the prompt follows it.
tm send-keys -t "$session" -l 1
wait_for "^$promptRe\$"
[[ -f STUDIES.prn ]] || fail "no report STUDIES.prn"
cmp -s STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "report differs from the golden file"
expect_eq "row 24: the program's end message" "$endMessage" "$(row 24)"
expect_eq "row 25: the prompt below it" "$prompt" "$(row 25)"

# An empty reply: Good Bye! and the end of the launcher.
tm send-keys -t "$session" Enter
wait_for '^exit=[0-9]+$'
lines=$(screen | sed 's/ *$//' | grep -v '^$' | tail -n 4)
expect_eq "the last lines" "$endMessage
$prompt
Good Bye!
exit=0" "$lines"

# Ctrl-D, the end of input of a terminal, at either prompt ends the launcher
# as an empty reply does.
start eofAtFile
wait_for "^$promptRe"
tm send-keys -t "$session" C-d
wait_for '^exit=[0-9]+$'
expect_eq "Ctrl-D at the file prompt" "$prompt
Good Bye!
exit=0" "$(screen | sed 's/ *$//' | grep -v '^$')"

start eofAtChoice
wait_for "^$promptRe"
tm send-keys -t "$session" -l studies.txt
tm send-keys -t "$session" Enter
wait_for "^$choiceRe"
tm send-keys -t "$session" C-d
wait_for '^exit=[0-9]+$'
expect_eq "Ctrl-D at the choice" "${prompt}studies.txt
$choice
Good Bye!
exit=0" "$(screen | sed 's/ *$//' | grep -v '^$')"
# Ctrl-Z at the key prompt of a launcher started from an interactive shell,
# then fg: the shell works in its normal mode meanwhile, and afterwards the
# screen is drawn again and a key is taken at once, without echo or Enter.
printf -v shell 'cd %q && env -i HOME=%q PATH=%q TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1="$ " HISTFILE=/dev/null ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off bash --norc --noprofile -i' \
  "$work" "$work" "$PATH"
session=jobs
tm new-session -d -s "$session" -x 80 -y 25 "$shell"
wait_for '^\$'
rm -f STUDIES.prn
tm send-keys -t "$session" -l "$ZELVANT_BIN/main"
tm send-keys -t "$session" Enter
wait_for "^$promptRe"
tm send-keys -t "$session" -l studies.txt
tm send-keys -t "$session" Enter
wait_for "^$choiceRe"
tm send-keys -t "$session" C-z
wait_for 'Stopped'
tm send-keys -t "$session" -l 'echo "typed at the shell"'
tm send-keys -t "$session" Enter
wait_for '^typed at the shell$'
tm send-keys -t "$session" -l fg
tm send-keys -t "$session" Enter
wait_for "^${promptRe}studies\.txt\$"
expect_eq "after fg: the screen again, as before the stop" "${prompt}studies.txt
$choice" "$(screen | sed 's/ *$//' | grep -v '^$')"
tm send-keys -t "$session" -l 1
wait_for "^$promptRe\$"
[[ -f STUDIES.prn ]] || fail "the key after fg did not run zelvant2"
expect_eq "the key after fg is not echoed" "" "$(screen | grep -c '^1$' | sed 's/^0$//')"
tm send-keys -t "$session" Enter
wait_for '^Good Bye!$'
tm send-keys -t "$session" -l 'echo exit=$?'  # the status fg returns: the launcher's
tm send-keys -t "$session" Enter
wait_for '^exit=[0-9]+$'
expect_eq "exit status after the stop" "exit=0" "$(screen | grep '^exit=')"

# A file name typed while a program runs is kept for the next prompt.
mkdir slow
cp "$ZELVANT_BIN/main" slow/main
printf '#!/bin/sh\necho "slow $1"\nsleep 1\n' >slow/zelvant2
chmod +x slow/zelvant2
printf -v command 'cd %q && env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off %q; echo "exit=$?"; exec sleep 600' \
  "$work" "$work/slow/main"
start typeahead
wait_for "^$promptRe"
tm send-keys -t "$session" -l first
tm send-keys -t "$session" Enter
wait_for "^$choiceRe"
tm send-keys -t "$session" -l 1
wait_for '^slow first'
tm send-keys -t "$session" -l second
tm send-keys -t "$session" Enter
wait_for "^${promptRe}second\$"
wait_for "^$choiceRe"
tm send-keys -t "$session" -l 1
wait_for '^slow second'
tm send-keys -t "$session" -l third
wait_for "^${promptRe}third\$"
tm send-keys -t "$session" -l .txt
tm send-keys -t "$session" Enter
wait_for "^$choiceRe"
tm send-keys -t "$session" -l x
tm send-keys -t "$session" C-d
wait_for '^exit=[0-9]+$'
expect_eq "typed ahead: both names reached the prompt" "${prompt}second
${prompt}third.txt" "$(screen | sed 's/ *$//' | grep -E "^${promptRe}(second|third)" | sort -u)"
finish
