#!/usr/bin/env bash
# The Windows programs under Wine against the Linux programs: every bundled
# example and a generated set of data files, each run by each program that
# reads its records, must give byte-identical reports, the same console
# transcript (but the start time), the same standard error and exit status.
source "$(dirname "$0")/lib.sh"

mkdir "$work/data"
cp "$ZELVANT_SOURCE_DIR"/examples/*.txt "$work/data/"
python3 "$(dirname "$0")/generate_studies.py" "$work/data"

# The programs that read the records of a data file: three items a line are
# correlations, five or six two groups.
programs_for() {
  local first
  first=$(head -n 1 "$1" | tr -d '\r')
  case $(awk -F, '{print NF}' <<<"$first") in
    3) echo zelvant4 ;;
    *) echo zelvant2 zelvant5 ;;
  esac
}

# run_one SIDE PROGRAM FILE: runs in $work/SIDE/PROGRAM/FILE-stem/.
run_one() {
  local side=$1 program=$2 file=$3
  local dir="$work/$side/$program/${file%.txt}"
  mkdir -p "$dir"
  cp "$work/data/$file" "$dir/$file"
  cd "$dir"
  local status=0
  ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=utf-8 run_on "$side" "$program" "$file" \
    >stdout 2>stderr || status=$?
  echo "$status" >status
  timeless stdout >transcript
}
export -f run_one run_on timeless
export work ZELVANT_LINUX_BIN ZELVANT_BIN
export runner_words="${runner[*]}"

jobs=()
for path in "$work"/data/*.txt; do
  file=$(basename "$path")
  for program in $(programs_for "$path"); do
    jobs+=("$program $file")
  done
done
# Four runs at a time, whatever the machine's cores: a test that loads the
# machine by its core count loads a machine that runs other tests beside it
# most, where Wine's own start is slowest.
printf '%s\n' "${jobs[@]}" | while read -r program file; do
  echo "linux $program $file"
  echo "windows $program $file"
done | xargs -P 4 -L 1 bash -c 'read -r -a runner <<<"$runner_words"; run_one "$@"' _

compared=0
for job in "${jobs[@]}"; do
  read -r program file <<<"$job"
  stem=${file%.txt}
  l="$work/linux/$program/$stem" w="$work/windows/$program/$stem"
  label="$program $file"
  # Wine's own failure to start a program (its loader or server, under load)
  # is said as such: the program never ran.
  grep -Eq '^(wine|wineserver|err):' "$w/stderr" &&
    fail "$label: Wine did not start the program: $(grep -E '^(wine|wineserver|err):' "$w/stderr" | head -n 3)"
  expect_eq "$label: exit status" "$(cat "$l/status")" "$(cat "$w/status")"
  cmp -s "$l/transcript" "$w/transcript" ||
    fail "$label: transcripts differ (< linux, > windows):
$(diff "$l/transcript" "$w/transcript" | head -n 20)"
  cmp -s "$l/stderr" "$w/stderr" || fail "$label: standard error differs (< linux, > windows):
$(diff "$l/stderr" "$w/stderr" | head -n 20)"
  reports_l=$(cd "$l" && ls *.prn 2>/dev/null || true)
  reports_w=$(cd "$w" && ls *.prn 2>/dev/null || true)
  expect_eq "$label: report files" "$reports_l" "$reports_w"
  for prn in $reports_l; do
    cmp -s "$l/$prn" "$w/$prn" || fail "$label: $prn differs"
  done
  compared=$((compared + 1))
done
# The zelvant command's renderings of the same evaluation, on the bundled
# examples and some generated files: the same bytes on both sides.
for path in "$work"/data/*.txt; do
  file=$(basename "$path")
  case $file in
    two-* | stroke-* | adherence-* | g6-k12-s40.txt | g5-k7.txt | r-small-k7.txt | g6-zero-sd.txt) ;;
    *) continue ;;
  esac
  kind=()
  [[ $(programs_for "$path") == zelvant4 ]] && kind=(--correlations)
  for rendering in "text" "export --format csv" "export --format json"; do
    read -r -a words <<<"$rendering"
    for side in linux windows; do
      status=0
      (cd "$work/data" && run_on "$side" zelvant "${words[@]}" "${kind[@]}" "$file" -o - \
        >"$work/$side.rendering" 2>"$work/$side.rendering.err") || status=$?
      echo "$status" >>"$work/$side.rendering.err"
    done
    cmp -s "$work/linux.rendering" "$work/windows.rendering" || fail "zelvant $rendering $file differs"
    cmp -s "$work/linux.rendering.err" "$work/windows.rendering.err" ||
      fail "zelvant $rendering $file: messages or status differ"
    [[ -s $work/linux.rendering ]] || fail "zelvant $rendering $file: no output"
    compared=$((compared + 1))
  done
done

# The set must reach both endings: complete reports and faults.
complete=$(grep -l '^0$' "$work"/linux/*/*/status | wc -l)
faults=$(grep -L '^0$' "$work"/linux/*/*/status | wc -l)
((complete >= 40)) || fail "only $complete complete reports"
((faults >= 3)) || fail "only $faults runs that end with a fault"
echo "compared $compared runs ($complete complete reports, $faults faults)"
finish
