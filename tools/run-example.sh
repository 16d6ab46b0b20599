#!/usr/bin/env bash
# Builds the suite and runs zelvant2 on the bundled stroke-unit data set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" build
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target zelvant2 zelvant5 zelvant4 main zelvant
cd "$root/examples"
status=0
ZELVANT_SOUND=${ZELVANT_SOUND:-off} "$root/build/bin/zelvant2" stroke-units.txt || status=$?
echo
echo "zelvant2 ended with status $status."
echo "Report: $root/examples/STROKE-UNITS.prn"
echo "On a UTF-8 terminal read it with: $root/build/bin/zelvant text $root/examples/stroke-units.txt | less -S"
echo "What it shows: $root/docs/report-guide.md"
exit "$status"
