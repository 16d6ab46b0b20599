# Helpers of the whole-process tests. Sourced by each test script.
set -euo pipefail
: "${ZELVANT_BIN:?the directory of the built programs}"
: "${ZELVANT_SOURCE_DIR:?the source directory}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # expect_eq what expected actual
  if [[ "$2" != "$3" ]]; then fail "$1: expected [$2], got [$3]"; fi
}
finish() {
  if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "ok"
}
