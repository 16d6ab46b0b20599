#!/usr/bin/env bash
# Signals on a real terminal (detached tmux panes). An analysis program in a
# pane of 30 rows, taller than the 25 rows the program draws in, ended by a
# signal while it writes its report: the terminal scrolls whole again
# afterwards, the old report is as it was and no temporary file is left. The
# launcher ended by a signal at its key prompt (the terminal in key mode):
# the terminal is back in its line mode with echo.
source "$(dirname "$0")/lib.sh"

socket="$work/tmux.sock"
tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup='tm kill-server 2>/dev/null'

screen() { tm capture-pane -p -t "$session"; }
row() { screen | sed -n "${1}p" | sed 's/ *$//'; }
wait_for_file() {
  local deadline=$((SECONDS + 20))
  until [[ -s $1 ]]; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

cd "$work"
# A session that keeps the server up while the cases' sessions come and go (a
# server that ends with its last session could refuse the next one).
tm new-session -d -s keep -x 80 -y 25 "exec sleep 600"
for ((i = 0; i < 300; i++)); do cat "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt"; done >data.txt
cp data.txt original.txt

# One case: the program in a new pane; once its temporary report exists it is
# stopped, sent the signal and continued. Afterwards the shell prints 40 lines.
signal_case() {  # signal_case SIGNAL: 0 when the signal reached the run while it wrote
  session=s$1
  rm -f pid status "$work"/.DATA.prn.*.tmp
  printf 'old report' >DATA.prn
  # The program stops itself before it starts, so that it cannot end before
  # it is watched.
  printf '#!/bin/bash\ncd %q\nbash -c %q &\nwait $!\necho $? >status\nseq 1 40\nexec sleep 600\n' \
    "$work" "echo \$\$ >pid; kill -STOP \$\$; exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off $ZELVANT_BIN/zelvant2 data.txt" \
    >run.sh
  tm new-session -d -s "$session" -x 80 -y 30 "bash $work/run.sh"
  wait_for_file pid || { fail "$1: the program did not start"; return 0; }
  local pid reached=0
  pid=$(<pid)
  signal_while_present "$pid" "$work/.DATA.prn.*.tmp" "$1" && reached=1
  wait_for_file status || fail "$1: the program did not end"
  local deadline=$((SECONDS + 20))
  until [[ $(row 29) == 40 ]] || ((SECONDS >= deadline)); do sleep 0.05; done
  compgen -G "$work/.DATA.prn.*.tmp" >/dev/null && fail "$1: a temporary file was left"
  cmp -s data.txt original.txt || fail "$1: the data file changed"
  if ((!reached)); then
    tm kill-session -t "$session"
    return 1
  fi
  expect_eq "$1: exit status" $((128 + $(kill -l "$1"))) "$(<status)"
  [[ $(<DATA.prn) == "old report" ]] || fail "$1: the old report was replaced"
  # The whole terminal scrolls: the last of the 40 lines is just above the
  # cursor on the last row, not at the foot of the program's scroll region.
  expect_eq "$1: row 29 after the run" 40 "$(row 29)"
  expect_eq "$1: row 24 after the run" 35 "$(row 24)"
  tm kill-session -t "$session"
  return 0
}

for name in TERM USR1 ALRM; do
  reached=0
  for ((attempt = 0; attempt < 10; attempt++)); do
    if signal_case "$name"; then
      reached=1
      break
    fi
  done
  ((reached)) || fail "$name: never reached a run while it wrote its report"
done

choice='請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數'
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
for name in TERM USR1; do
  session=key$name
  rm -f pid status
  # The launcher in the foreground of the pane, its process id written first.
  printf '#!/bin/bash\ncd %q\nbash -c %q\necho $? >status\nstty -a | tr " ;" "\\n\\n" | grep -Ex -- "-?(icanon|echo)" | tr "\\n" " " >mode\nexec sleep 600\n' \
    "$work" "echo \$\$ >pid; exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off $ZELVANT_BIN/main" \
    >launch.sh
  rm -f mode
  tm new-session -d -s "$session" -x 80 -y 25 "bash $work/launch.sh"
  wait_for_file pid || fail "$name: the launcher did not start"
  tm send-keys -t "$session" -l studies.txt
  tm send-keys -t "$session" Enter
  deadline=$((SECONDS + 20))
  until screen | grep -qF "$choice" || ((SECONDS >= deadline)); do sleep 0.05; done
  sleep 0.2  # the key is being waited for
  kill "-$name" "$(<pid)"
  wait_for_file mode || fail "$name: the launcher did not end"
  expect_eq "$name: launcher's exit status" $((128 + $(kill -l "$name"))) "$(<status)"
  expect_eq "$name: terminal mode after the launcher" "icanon echo " "$(<mode)"
  tm kill-session -t "$session"
done
finish
