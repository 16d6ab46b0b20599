#!/usr/bin/env bash
# --help and --version on a real terminal (a detached 80 x 40 tmux pane): the
# text follows what the terminal showed before, nothing is cleared or redrawn,
# and the shell gets its terminal back (the status after it, a line typed to
# the shell is echoed as usual).
source "$(dirname "$0")/lib.sh"

if ! command -v tmux >/dev/null; then
  echo "tmux is not installed: skipped"
  exit 0
fi
: "${ZELVANT_VERSION:?the version of the suite}"

socket="$work/tmux.sock"
tm() { tmux -u -S "$socket" -f /dev/null "$@"; }
cleanup='tm kill-server 2>/dev/null || true'
screen() { tm capture-pane -p -t help; }  # the visible rows only
wait_for() {  # wait_for FIXED-TEXT, at most 20 seconds
  local deadline=$((SECONDS + 20))
  until screen | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      fail "timed out waiting for [$1]; the screen:"
      screen >&2
      return 1
    fi
    sleep 0.1
  done
}

printf -v command 'cd %q; export LANG=C.UTF-8 LC_ALL=C.UTF-8 ZELVANT_CONSOLE_ENCODING=utf-8 ZELVANT_SOUND=off; echo before-help; %q --help; echo "help-exit=$?"; %q --version; echo "version-exit=$?"; read -r line; echo "got=$line"; exec sleep 600' \
  "$work" "$ZELVANT_BIN/zelvant4" "$ZELVANT_BIN/main"
tm new-session -d -s help -x 80 -y 40 "bash -c '$command'"
wait_for "version-exit="
tm send-keys -t help -l typed
tm send-keys -t help Enter
wait_for "got=typed"

text=$(screen | sed 's/ *$//' | grep -v '^$')
expect_eq "first line kept" "before-help" "$(head -n 1 <<<"$text")"
grep -qF "zelvant4 $ZELVANT_VERSION 相關係數" <<<"$text" || fail "no help heading on the terminal"
grep -qF "  r,n1,n2" <<<"$text" || fail "no record layout on the terminal"
grep -qxF "help-exit=0" <<<"$text" || fail "help: status not 0"
grep -qxF "main $ZELVANT_VERSION" <<<"$text" || fail "no version line on the terminal"
grep -qxF "version-exit=0" <<<"$text" || fail "version: status not 0"
# The typed line was echoed by the terminal: it is in cooked mode again.
grep -qxF "typed" <<<"$text" || fail "the typed line was not echoed"
finish
