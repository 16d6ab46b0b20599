#!/usr/bin/env bash
# Makes docs/page-stroke-units.png, the screenshot the README shows: the page
# of examples/stroke-units.txt as headless Chromium draws it, taken by the same
# browser check the tests run (which must pass).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh" test
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target zelvant
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# From the examples directory, so that the page names the file as a user would.
cd "$root/examples"
"$root/build/bin/zelvant" page stroke-units.txt -o "$work/stroke-units.html"
"$root/build/bin/zelvant" export --format csv stroke-units.txt -o "$work/stroke-units.csv"
/usr/bin/python3 "$root/tests/browser/check_page.py" "$work/stroke-units.html" \
  "$work/stroke-units.csv" --screenshot "$root/docs/page-stroke-units.png"
echo "docs/page-stroke-units.png"
