#!/usr/bin/env bash
# Builds the suite, runs zelvant2 on the bundled stroke-unit data set and
# zelvant analyze on the bundled review of the BCG vaccine trials.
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
echo
# The modern analysis of a researcher's spreadsheet: the columns are found by
# their headers (study, events1, total1, events2, total2), the log odds ratio
# and a REML random-effects model by default.
analyze_status=0
"$root/build/bin/zelvant" analyze bcg-vaccine.csv --lang en || analyze_status=$?
echo
echo "zelvant analyze ended with status $analyze_status (examples/bcg-vaccine.csv)."
echo "Every value as JSON: $root/build/bin/zelvant analyze $root/examples/bcg-vaccine.csv -o results.json"
echo "What each value is: $root/docs/analyze.md"
((status == 0)) && status=$analyze_status
exit "$status"
