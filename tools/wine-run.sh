#!/usr/bin/env bash
# Runs a Windows program under Wine, headless:  wine-run.sh PREFIX PROGRAM [ARG...]
#   wine-run.sh PREFIX --keep-server   starts the prefix's Wine server for good
#   wine-run.sh PREFIX --end-server    ends it (and any program still running)
# PREFIX is the Wine prefix to use (made on first use, under a lock, so that
# parallel tests share one; it is used once it is complete). No window can open: no display is passed on, and
# Wine's offers to install Mono and Gecko are switched off. The locale is this
# script's, whatever the caller's (none at all on a minimal system): Wine
# passes file names to the system in the locale's character set, which must
# be UTF-8 for every name to get through. Standard input, output and error
# and the exit status are the program's.
set -euo pipefail
prefix=$(realpath -m "$1")
shift
export WINEPREFIX=$prefix
# Wine's server keeps its socket in a folder under TMPDIR, left behind when
# it ends: beside the prefix, so that nothing outside the build tree changes.
export TMPDIR=$prefix.tmp
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY LANGUAGE
export LANG=C.UTF-8 LC_ALL=C.UTF-8
mkdir -p "$(dirname "$prefix")" "$TMPDIR"
ready=$prefix/.zelvant-ready
if [[ ! -f $ready ]]; then
  (
    flock 9
    if [[ ! -f $ready ]]; then
      # (It returns once the prefix is made; the server it started may stay.)
      wineboot --init </dev/null >/dev/null 2>&1 || true
      : >"$ready"
    fi
  ) 9>"$prefix.lock"
fi
# Wine's server ends a few seconds after its last program, and a program that
# starts at that moment finds no server and ends with status 1, silently,
# before it ran. tools/test.sh keeps one server for all the Windows tests.
case $1 in
  --keep-server)
    wineserver -k 2>/dev/null || true
    wineserver --persistent </dev/null >/dev/null 2>&1
    # Wine's own services start with the first program and live as long as
    # the server: started here, where they hold no test's output open.
    wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
  --end-server) exec wineserver -k ;;
esac
exec wine "$@"
