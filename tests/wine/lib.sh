# Helpers of the Wine tests, beside those of the process tests. Sourced by
# each script in tests/wine/.
#   ZELVANT_BIN        the Windows programs (*.exe)
#   ZELVANT_LINUX_BIN  the Linux programs of the same sources
#   ZELVANT_RUNNER     the command that runs a Windows program (tools/wine-run.sh PREFIX)
source "$(dirname "${BASH_SOURCE[0]}")/../process/lib.sh"
: "${ZELVANT_LINUX_BIN:?the directory of the Linux programs}"
read -r -a runner <<<"${ZELVANT_RUNNER:?the command that runs a Windows program}"

# run_on SIDE PROGRAM ARG...: the program of that side (linux or windows).
run_on() {
  local side=$1 program=$2
  shift 2
  if [[ $side == linux ]]; then
    "$ZELVANT_LINUX_BIN/$program" "$@"
  else
    "${runner[@]}" "$ZELVANT_BIN/$program.exe" "$@"
  fi
}

# A transcript without its start time (the one line that differs by the clock).
timeless() { grep -v '開始時間=' "$1" || true; }
