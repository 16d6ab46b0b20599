# Helpers of the whole-process tests. Sourced by each test script.
set -euo pipefail
: "${ZELVANT_BIN:?the directory of the built programs}"
: "${ZELVANT_SOURCE_DIR:?the source directory}"
work=$(mktemp -d)
finished=0
# A command a script sets to clean up more when it ends (a tmux server).
cleanup=:
# A script that ends without reaching finish (an early exit 0) has not
# checked what it should: that is a failure too.
on_exit() {
  local status=$?
  eval "$cleanup" || true
  rm -rf "$work"
  if ((status == 0 && !finished)); then
    echo "FAIL: the test ended before its last check" >&2
    exit 1
  fi
}
trap on_exit EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # expect_eq what expected actual
  if [[ "$2" != "$3" ]]; then fail "$1: expected [$2], got [$3]"; fi
}
finish() {
  finished=1
  if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "ok"
}
# Waits until process $1 has really stopped (after a SIGSTOP); false when it
# has ended instead.
stopped_process() {
  local state
  while state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null); do
    [[ $state == T || $state == t ]] && return 0
    [[ $state == Z || $state == X ]] && return 1
  done
  return 1
}
# Lets process $1 run in slices of about 2 ms, stopped in between, until a
# file matching the glob $2 exists while it is stopped; then sends it signal
# $3 and lets it continue into it. False when the process ended first.
signal_while_present() {
  while kill -STOP "$1" 2>/dev/null && stopped_process "$1"; do
    if compgen -G "$2" >/dev/null; then
      kill "-$3" "$1"
      kill -CONT "$1" 2>/dev/null || true
      return 0
    fi
    kill -CONT "$1" 2>/dev/null || true
    sleep 0.002
  done
  return 1
}
