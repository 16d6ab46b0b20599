#!/usr/bin/env bash
# Runs a Windows program under Wine, headless:  wine-run.sh PREFIX PROGRAM [ARG...]
# PREFIX is the Wine prefix to use (made on first use, under a lock, so that
# parallel tests share one). No window can open: no display is passed on, and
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
if [[ ! -f $prefix/system.reg ]]; then
  (
    flock 9
    if [[ ! -f $prefix/system.reg ]]; then
      wineboot --init </dev/null >/dev/null 2>&1 || true
      wineserver --wait 2>/dev/null || true
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
