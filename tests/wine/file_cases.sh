#!/usr/bin/env bash
# The data-file cases of the bad-input matrix under Wine, each beside the
# Linux program on the same case: the same exit status, transcript (but the
# start time) and standard error, the data file unchanged, the same files left
# in the directory and the same report bytes. Then what only Windows has: a
# name that differs in case only, a device name, and names in both console
# encodings that reach the file system in UTF-16.
source "$(dirname "$0")/lib.sh"

examples=$ZELVANT_SOURCE_DIR/examples
crlf() { printf '%s\r\n' "$@"; }
long_name=$(printf 'a%.0s' {1..200}).txt

# make_case ID NAME PROGRAM: the files of the case in the current directory.
make_case() {
  local example=$examples/two-studies.txt
  [[ $3 == zelvant4 ]] && example=$examples/two-correlations.txt
  case $1 in
    missing) ;;
    directory) mkdir "$2" ;;
    data_is_report) cp "$example" "$2" ;;
    report_is_directory) cp "$example" "$2" && mkdir DATA.prn ;;
    old_report_kept) crlf "12,10,4" >"$2" && printf 'old' >DATA.prn ;;
    read_only_report) cp "$example" "$2" && printf 'old' >DATA.prn && chmod 444 DATA.prn ;;
    shifted) crlf "12,10,4,4,10,10" "11,10,2,3,20,15,9" "1,2,3,4,5" >"$2" ;;
    r_shifted) crlf ".3,20,25" ".1,2,3,4" ".2,5,5" >"$2" ;;
    lf) tr -d '\r' <"$example" >"$2" ;;
    cr) tr '\n' '\r' <"$example" | tr -s '\r' >"$2" ;;
    crlf) cp "$example" "$2" ;;
    empty) : >"$2" ;;
    letters) crlf "12,10,4,4,1x,10" >"$2" ;;
    ctrl_z) { cat "$example"; printf '\032garbage\r\n'; } >"$2" ;;
    one_study) crlf "12,10,4,4,10,10" >"$2" ;;
    in_directory) mkdir sub && cp "$example" "sub/$2" ;;
    long_name) cp "$example" "$2" ;;
    *) fail "no data for case $1" ;;
  esac
}

# case | programs | data file name (LONG: 200 letters) | what the program is given
cases='
missing             |zelvant2 zelvant4|data.txt|data.txt
directory           |zelvant2 zelvant4|data.txt|data.txt
data_is_report      |zelvant2 zelvant4|DATA.prn|DATA.prn
report_is_directory |zelvant2         |data.txt|data.txt
old_report_kept     |zelvant2         |data.txt|data.txt
read_only_report    |zelvant2         |data.txt|data.txt
shifted             |zelvant2 zelvant5|data.txt|data.txt
r_shifted           |zelvant4         |data.txt|data.txt
lf                  |zelvant2 zelvant4|data.txt|data.txt
cr                  |zelvant5 zelvant4|data.txt|data.txt
crlf                |zelvant2 zelvant4|data.txt|data.txt
empty               |zelvant2         |data.txt|data.txt
letters             |zelvant2         |data.txt|data.txt
ctrl_z              |zelvant2 zelvant4|data.txt|data.txt
one_study           |zelvant2         |data.txt|data.txt
in_directory        |zelvant2 zelvant4|study1.txt|sub/study1.txt
long_name           |zelvant2         |LONG|LONG
'

# run_case SIDE ID PROGRAM NAME GIVEN: in $work/SIDE/ID.PROGRAM.
run_case() {
  local side=$1 id=$2 program=$3 name=$4 given=$5
  local dir="$work/$side/$id.$program"
  mkdir -p "$dir" && cd "$dir"
  make_case "$id" "$name" "$program"
  find . -type f -exec cksum {} + | sort >"$work/$side.$id.$program.before"
  local status=0
  ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=utf-8 run_on "$side" "$program" "$given" \
    >"$work/$side.out" 2>"$work/$side.err" || status=$?
  echo "$status" >"$work/$side.status"
  cd "$work"
}

compared=0
while IFS='|' read -r id programs name given; do
  id=$(echo $id)
  [[ -z $id ]] && continue
  name=$(echo $name) given=$(echo $given)
  [[ $name == LONG ]] && name=$long_name given=$long_name
  for program in $programs; do
    label="$id/$program"
    for side in linux windows; do run_case "$side" "$id" "$program" "$name" "$given"; done
    expect_eq "$label: exit status" "$(cat "$work/linux.status")" "$(cat "$work/windows.status")"
    expect_eq "$label: transcript" "$(timeless "$work/linux.out")" "$(timeless "$work/windows.out")"
    expect_eq "$label: standard error" "$(cat "$work/linux.err")" "$(cat "$work/windows.err")"
    # Every file, the data file and an old report included, with its bytes.
    expect_eq "$label: files" "$(cd "$work/linux/$id.$program" && find . | sort)" \
      "$(cd "$work/windows/$id.$program" && find . | sort)"
    expect_eq "$label: contents" \
      "$(cd "$work/linux/$id.$program" && find . -type f -exec cksum {} + | sort)" \
      "$(cd "$work/windows/$id.$program" && find . -type f -exec cksum {} + | sort)"
    compared=$((compared + 1))
  done
done <<<"$cases"
# The table reaches refusals, faults and complete reports alike.
expect_eq "cases compared" 26 "$compared"

cd "$work" && mkdir windows-only && cd windows-only
two=$examples/two-studies.txt
# Windows names ignore case: the data file is found by another spelling, and
# a data file named like its report in another case is still refused.
cp "$two" Study.txt
status=0
ZELVANT_SOUND=off run_on windows zelvant2 STUDY.TXT >out.txt 2>err.txt || status=$?
expect_eq "other case: status" 0 "$status"
cmp -s STUDY.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "other case: report"
cp "$two" data.PRN
status=0
ZELVANT_SOUND=off run_on windows zelvant2 data.PRN >out.txt 2>err.txt || status=$?
expect_eq "data.PRN: status" 1 "$status"
expect_eq "data.PRN: message" "報表檔名與資料檔相同,資料檔不會被覆蓋,請更改資料檔名" "$(cat err.txt)"
cmp -s data.PRN "$two" || fail "data.PRN: the data file changed"
# A device is no data file: refused, nothing read from the console.
status=0
ZELVANT_SOUND=off run_on windows zelvant2 NUL </dev/null >out.txt 2>err.txt || status=$?
expect_eq "NUL: status" 1 "$status"
expect_eq "NUL: message" "路徑或檔案存取錯誤" "$(cat err.txt)"
# A name of Chinese characters in either console encoding: the data file is
# opened and the report written under the UTF-16 names, which Wine keeps as
# UTF-8 on this file system.
for encoding in utf-8 big5; do
  rm -f ./*.prn
  cp "$two" 資料a.txt
  status=0
  ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=$encoding run_on windows zelvant2 資料a.txt \
    >out.txt 2>err.txt || status=$?
  expect_eq "Chinese name ($encoding): status" 0 "$status"
  [[ -f 資料A.prn ]] || fail "Chinese name ($encoding): no report 資料A.prn ($(ls))"
  cmp -s 資料A.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" ||
    fail "Chinese name ($encoding): report"
  ls -a | grep -q '\.tmp$' && fail "Chinese name ($encoding): a temporary file was left"
done
finish
