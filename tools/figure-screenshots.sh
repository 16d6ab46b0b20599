#!/usr/bin/env bash
# Makes the screenshots the README shows of `zelvant analyze --format html`:
# the forest, subgroup, funnel and bubble figures of examples/bcg-vaccine.csv
# (13 trials of the BCG vaccine) as headless Chromium draws them, taken by the
# same browser check the tests run (which must pass).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target zelvant
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root/examples"
options=(--measure RR --lang en --by allocation --moderators latitude --show year)
"$root/build/bin/zelvant" analyze bcg-vaccine.csv "${options[@]}" --format html -o "$work/bcg.html"
"$root/build/bin/zelvant" analyze bcg-vaccine.csv "${options[@]}" --format json -o "$work/bcg.json"
shots=()
for figure in forest subgroups funnel bubble; do
  shots+=(--screenshot "$root/docs/figure-$figure.png" "#$figure-figure svg")
done
/usr/bin/python3 "$root/tests/browser/check_figures.py" "$work/bcg.html" "$work/bcg.json" "${shots[@]}"
ls "$root"/docs/figure-*.png
