#!/usr/bin/env bash
# Bad input as whole processes: every case of the table runs in its own
# directory against each program it applies to, and must end with its message
# (the last transcript lines and the standard-error copy), its exit status, the
# data file byte for byte unchanged, the report absent, complete or cut at the
# fault, and no temporary file left.
source "$(dirname "$0")/lib.sh"

examples=$ZELVANT_SOURCE_DIR/examples
crlf() { printf '%s\r\n' "$@"; }
two_studies() { cat "$examples/two-studies.txt"; }
two_correlations() { cat "$examples/two-correlations.txt"; }
example_of() { if [[ $1 == zelvant4 ]]; then two_correlations; else two_studies; fi; }
long_name=$(printf 'a%.0s' {1..240}).txt

# Writes the data of case $1 for program $3 to the file $2 (nothing for a
# missing file).
make_data() {
  case $1 in
    missing) ;;
    empty) : >"$2" ;;
    first_line_empty) crlf "" "12,10,4,4,10,10" >"$2" ;;
    r_first_line_empty) crlf "" ".3,20,25" >"$2" ;;
    width_three) crlf "12,10,4" "11,10,2" >"$2" ;;
    width_seven) crlf "1,2,3,4,5,6,7" >"$2" ;;
    r_two_group_file) two_studies >"$2" ;;
    r_width_four) crlf ".3,20,25," >"$2" ;;
    lines_2731) for ((i = 0; i < 2731; i++)); do crlf "12,10,4,4,10,10"; done >"$2" ;;
    short_record) crlf "12,10,4,4,10,10" "11,10,2,3,20" >"$2" ;;
    five_then_six) crlf "12,10,4,10,10" "11,10,2,3,20,15" >"$2" ;;
    r_short_record) crlf ".3,20,25" ".3,20" >"$2" ;;
    blank_last_line) crlf "12,10,4,4,10,10" "11,10,2,3,20,15" "" >"$2" ;;
    r_blank_last_line) crlf ".3,20,25" "-.12,40,38" "" >"$2" ;;
    blank_inner_line) crlf "12,10,4,4,10,10" "" "11,10,2,3,20,15" >"$2" ;;
    r_blank_inner_line) printf '.3,20,25\n  \n-.12,40,38\n' >"$2" ;;
    five_short) crlf "12,10,4,10,10" "11,10,2,20" "11,10,2,20,15" >"$2" ;;
    shifted) crlf "12,10,4,4,10,10" "11,10,2,3,20,15,9" "1,2,3,4,5" >"$2" ;;
    r_shifted) crlf ".3,20,25" ".1,2,3,4" ".2,5,5" >"$2" ;;
    lf) printf '12,10,4,4,10,10\n11,10,2,3,20,15\n' >"$2" ;;
    cr) printf '12,10,4,4,10,10\r11,10,2,3,20,15\r' >"$2" ;;
    crlf) crlf "12,10,4,4,10,10" "11,10,2,3,20,15" >"$2" ;;
    r_lf) printf '.3,20,25\n-.12,40,38\n' >"$2" ;;
    r_crlf) printf '.3,20,25\r\n-.12,40,38\r\n' >"$2" ;;
    letters) crlf "12,10,4,4,1x,10" "11,10,2,3,20,15" >"$2" ;;
    lone_sign) crlf "12,10,-,4,10,10" >"$2" ;;
    r_letters) crlf ".3,abc,25" >"$2" ;;
    nul_byte) printf '12,10,4,4\0,10,10\r\n11,10,2,3,20,15\r\n' >"$2" ;;
    r_nul_byte) printf '.3,2\0000,25\r\n' >"$2" ;;
    long_blank_line)
      blanks=$(printf '%300000s' '')
      printf '%s12%s,%s10,4,4,10,10%s\r\n11,10,2,3,20,15\r\n' "$blanks" "$blanks" "$blanks" \
        "$blanks" >"$2"
      ;;
    long_number) { printf '1%.0s' {1..100000}; printf ',10,4,4,10,10\r\n'; } >"$2" ;;
    beyond_single) crlf "12,10,4,4,1e39,10" "11,10,2,3,20,15" >"$2" ;;
    r_beyond_single) crlf "1e39,20,25" >"$2" ;;
    too_large) head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' ' ' >"$2" ;;
    directory) mkdir "$2" ;;
    report_is_directory) example_of "$3" >"$2" && mkdir DATA.prn ;;
    data_is_report) example_of "$3" >"$2" ;;
    long_name) example_of "$3" >"$2" ;;
    one_study) crlf "12,10,4,4,10,10" >"$2" ;;
    r_one_study) crlf ".3,20,25" >"$2" ;;
    equal_means) crlf "10,10,4,4,10,10" "10,10,4,4,10,10" >"$2" ;;
    r_one) crlf "1,10,10" ".5,10,12" >"$2" ;;
    *) fail "no data for case $1" ;;
  esac
}

# case | programs (2: zelvant2 and zelvant5, 4: zelvant4) | data file name |
# exit status | report: none, complete (equal to the program's report of the
# example file) or cut (begun, without the summary boxes) | last transcript lines,
# then after "//" the standard-error copy (lines separated by "\n"; REPORT
# stands for the report's name).
cases='
missing             |2 4|data.txt   |1|none    |檔案找不到//檔案找不到
empty               |2 4|data.txt   |1|none    |檔案中已無資料//檔案中已無資料
first_line_empty    |2  |data.txt   |1|none    |資料檔格式有誤\n每筆資料非5項就是6項//每筆資料非5項就是6項
r_first_line_empty  |4  |data.txt   |1|none    |資料檔格式有誤\n每筆資料應是3項//每筆資料應是3項
width_three         |2  |data.txt   |1|none    |每筆資料非5項就是6項//每筆資料非5項就是6項
width_seven         |2  |data.txt   |1|none    |每筆資料非5項就是6項//每筆資料非5項就是6項
r_two_group_file    |4  |data.txt   |1|none    |每筆資料應是3項//每筆資料應是3項
r_width_four        |4  |data.txt   |1|none    |每筆資料應是3項//每筆資料應是3項
lines_2731          |2 4|data.txt   |1|none    |陣列註標超出範圍//陣列註標超出範圍
short_record        |2  |data.txt   |1|none    | 2   11   10   2   3   20\n第2筆資料有5項,應是6項//第2筆資料有5項,應是6項
five_then_six       |2  |data.txt   |1|none    |第2筆資料有6項,應是5項//第2筆資料有6項,應是5項
r_short_record      |4  |data.txt   |1|none    | 2   .3   20\n第2筆資料有2項,應是3項//第2筆資料有2項,應是3項
blank_last_line     |2  |data.txt   |1|none    | 3   0\n第3筆資料有0項,應是6項//第3筆資料有0項,應是6項
r_blank_last_line   |4  |data.txt   |1|none    | 3   0\n第3筆資料有0項,應是3項//第3筆資料有0項,應是3項
blank_inner_line    |2  |data.txt   |1|none    | 3   15\n第2筆資料有0項,應是6項//第2筆資料有0項,應是6項
r_blank_inner_line  |4  |data.txt   |1|none    |第2筆資料有0項,應是3項//第2筆資料有0項,應是3項
five_short          |2  |data.txt   |1|none    |第2筆資料有4項,應是5項//第2筆資料有4項,應是5項
shifted             |2  |data.txt   |1|none    |第2筆資料有7項,應是6項//第2筆資料有7項,應是6項
r_shifted           |4  |data.txt   |1|none    |第2筆資料有4項,應是3項//第2筆資料有4項,應是3項
lf                  |2  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
cr                  |2  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
crlf                |2  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
r_lf                |4  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
r_crlf              |4  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
letters             |2  |data.txt   |1|none    |第1筆資料的第5項不是數字//第1筆資料的第5項不是數字
lone_sign           |2  |data.txt   |1|none    |第1筆資料的第3項不是數字//第1筆資料的第3項不是數字
r_letters           |4  |data.txt   |1|none    |第1筆資料的第2項不是數字//第1筆資料的第2項不是數字
nul_byte            |2  |data.txt   |1|none    |第1筆資料的第4項不是數字//第1筆資料的第4項不是數字
r_nul_byte          |4  |data.txt   |1|none    |第1筆資料的第2項不是數字//第1筆資料的第2項不是數字
long_blank_line     |2  |data.txt   |0|complete|我是正常結束的,請放心!!!\n報表檔:REPORT//
long_number         |2  |data.txt   |1|none    | 1\n超值溢位//超值溢位
beyond_single       |2  |data.txt   |1|none    |超值溢位//超值溢位
r_beyond_single     |4  |data.txt   |1|none    | 1\n超值溢位//超值溢位
too_large           |2 4|data.txt   |1|none    |資料檔太大,無法讀取//資料檔太大,無法讀取
directory           |2 4|data.txt   |1|none    |路徑或檔案存取錯誤//路徑或檔案存取錯誤
report_is_directory |2 4|data.txt   |1|none    |路徑或檔案存取錯誤//路徑或檔案存取錯誤
data_is_report      |2 4|DATA.prn   |1|none    |報表檔名與資料檔相同,資料檔不會被覆蓋,請更改資料檔名//報表檔名與資料檔相同,資料檔不會被覆蓋,請更改資料檔名
long_name           |2 4|LONG       |0|complete|報表檔:REPORT//
one_study           |2  |data.txt   |1|cut     |除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止//除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止
r_one_study         |4  |data.txt   |1|cut     |除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止//除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止
equal_means         |2  |data.txt   |1|cut     |除數為 0\n錯誤發生在 Hunter&Schmidt(1990) 合計 rci 的 σec^2,報表到此為止//除數為 0\n錯誤發生在 Hunter&Schmidt(1990) 合計 rci 的 σec^2,報表到此為止
r_one               |4  |data.txt   |1|cut     |除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 ri,報表到此為止//除數為 0\n錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 ri,報表到此為止
'

# The complete report of each program: its report of the example file.
mkdir "$work/reference"
cd "$work/reference"
two_studies >two.txt
two_correlations >corr.txt
for program in zelvant2 zelvant5; do
  ZELVANT_SOUND=off "$ZELVANT_BIN/$program" two.txt >/dev/null && mv TWO.prn "$program.prn" ||
    fail "$program: no reference report"
done
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant4" corr.txt >/dev/null && mv CORR.prn zelvant4.prn ||
  fail "zelvant4: no reference report"
cmp -s zelvant2.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "zelvant2 reference"
cmp -s zelvant4.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-CORRELATIONS.prn" || fail "zelvant4 reference"

report_name() {  # the report of data file $1
  local stem=${1%%.*}
  echo "${stem^^}.prn"
}

# The last n lines of a file, n being the number of lines of $2.
last_lines() { tail -n "$(printf '%b\n' "$2" | wc -l)" "$1"; }

run_case() {  # run_case id program name status report messages
  local id=$1 program=$2 name=$3 status=$4 report=$5 messages=$6
  local dir="$work/$id.$program" label="$id/$program"
  mkdir "$dir"
  cd "$dir"
  [[ $name == LONG ]] && name=$long_name
  make_data "$id" "$name" "$program"
  [[ -f $name ]] && cp "$name" "$work/original"
  local before
  before=$(ls -a | sort)
  local actual=0
  ZELVANT_SOUND=off timeout 60 "$ZELVANT_BIN/$program" "$name" >"$work/out" 2>"$work/err" ||
    actual=$?
  expect_eq "$label: exit status" "$status" "$actual"

  messages=${messages//REPORT/$(report_name "$name")}
  local screen=${messages%%//*} stderr=${messages#*//}
  expect_eq "$label: transcript" "$(printf '%b' "$screen")" "$(last_lines "$work/out" "$screen")"
  expect_eq "$label: standard error" "$(printf '%b' "$stderr")" "$(cat "$work/err")"

  if [[ -f $work/original ]]; then
    cmp -s "$name" "$work/original" || fail "$label: the data file changed"
    rm "$work/original"
  elif [[ $id == directory ]]; then
    [[ -d $name && -z $(ls -A "$name") ]] || fail "$label: the directory changed"
  else
    [[ ! -e $name ]] || fail "$label: a data file appeared"
  fi

  local prn
  prn=$(report_name "$name")
  case $report in
    none)
      expect_eq "$label: files" "$before" "$(ls -a | sort)"
      [[ $id != report_is_directory || -z $(ls -A "$prn") ]] || fail "$label: written into $prn"
      ;;
    complete)
      cmp -s "$prn" "$work/reference/$program.prn" || fail "$label: report not complete"
      expect_eq "$label: files" "$(printf '%s\n' "$before" "$prn" | sort)" "$(ls -a | sort)"
      ;;
    cut)
      [[ -s $prn ]] || fail "$label: no report kept"
      expect_eq "$label: report begins" "$(head -n 1 "$work/reference/$program.prn")" \
        "$(head -n 1 "$prn")"
      grep -q 'Rosenthal(rhi )' "$prn" && fail "$label: report not cut at the fault"
      expect_eq "$label: files" "$(printf '%s\n' "$before" "$prn" | sort)" "$(ls -a | sort)"
      ;;
  esac
}

while IFS='|' read -r id programs name status report messages; do
  id=$(echo $id)
  [[ -z $id ]] && continue
  name=$(echo $name)
  report=$(echo $report)
  for p in $programs; do
    if [[ $p == 2 ]]; then
      run_case "$id" zelvant2 "$name" "$status" "$report" "$messages"
      run_case "$id" zelvant5 "$name" "$status" "$report" "$messages"
    else
      run_case "$id" zelvant4 "$name" "$status" "$report" "$messages"
    fi
  done
done <<<"$cases"

# A rejected data file leaves an old report as it was; a fault during the
# report replaces it with the report as far as written.
cd "$work" && mkdir old && cd old
crlf "12,10,4" >data.txt
printf 'old report' >DATA.prn
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null 2>&1 || true
expect_eq "old report after a rejected file" "old report" "$(cat DATA.prn)"
crlf "12,10,4,4,10,10" >data.txt
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null 2>&1 || true
[[ $(head -c 10 DATA.prn) != "old report" && -s DATA.prn ]] || fail "old report not replaced by the cut one"
ls -a | grep -q '\.tmp$' && fail "old: a temporary file was left"

# A hostile environment: limits of the system and odd files around a run.
# Each case runs zelvant2 beside an old report and must end with its exit
# status (0 or 1, never a signal), its message on standard error, the data
# file unchanged, the old report byte for byte intact unless the run completed
# (then the complete report), and no temporary file left.
hostile_case() {  # hostile_case id status report(old|complete) stderr command...
  local id=$1 status=$2 report=$3 stderr=$4
  shift 4
  local dir="$work/hostile.$id"
  mkdir "$dir"
  cd "$dir"
  cat "$examples/stroke-units.txt" >data.txt
  cp data.txt "$work/original"
  printf 'old report' >DATA.prn
  [[ $(type -t "prepare_$id") == function ]] && "prepare_$id"
  cp DATA.prn "$work/old.prn"
  local actual=0
  ZELVANT_SOUND=${sound:-off} timeout 60 "$@" >"$work/out" 2>"$work/err" || actual=$?
  expect_eq "$id: exit status" "$status" "$actual"
  expect_eq "$id: standard error" "$(printf '%b' "$stderr")" "$(cat "$work/err")"
  cmp -s data.txt "$work/original" || fail "$id: the data file changed"
  case $report in
    old) cmp -s DATA.prn "$work/old.prn" || fail "$id: the old report changed" ;;
    complete) cmp -s DATA.prn "$work/stroke.prn" || fail "$id: report not complete" ;;
  esac
  # (Temporary files planted by a case carry the process id $dead.)
  ls -a | grep '\.tmp$' | grep -qv "\.$dead\." && fail "$id: a temporary file was left"
  cd "$work"
}
(cd "$work/reference" && cat "$examples/stroke-units.txt" >stroke.txt &&
  ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" stroke.txt >/dev/null && mv STROKE.prn "$work/stroke.prn") ||
  fail "no reference report of stroke-units"
z2=$ZELVANT_BIN/zelvant2
dead=2147483000  # a process id beyond any the kernel gives
access='路徑或檔案存取錯誤'

# A write beyond the file-size limit (4 KiB; the report is larger) fails like a
# full disk, with the limit's signal ignored or not.
hostile_case fsize_signal_ignored 1 old "$access" bash -c "trap '' XFSZ; ulimit -f 4; exec $z2 data.txt"
hostile_case fsize_signal_default 1 old "$access" bash -c "ulimit -f 4; exec $z2 data.txt"
# A report its user may not write is refused, also for a superuser.
prepare_read_only() { chmod 444 DATA.prn; }
hostile_case read_only 1 old "$access" "$z2" data.txt
# The replaced report keeps its permission bits.
prepare_mode_640() { chmod 640 DATA.prn; }
hostile_case mode_640 0 complete "" "$z2" data.txt
expect_eq "mode_640: mode" 640 "$(stat -c %a "$work/hostile.mode_640/DATA.prn")"
# A directory the temporary report cannot be created in: refused, the old
# report kept; a user whom the mode does not stop (a superuser) has the report
# replaced as usual.
prepare_no_write_dir() { chmod 555 .; }
mkdir "$work/probe" && chmod 555 "$work/probe"
if (: >"$work/probe/file") 2>/dev/null; then
  hostile_case no_write_dir 0 complete "" "$z2" data.txt
else
  hostile_case no_write_dir 1 old "$access" "$z2" data.txt
fi
chmod 755 "$work/hostile.no_write_dir"
# No thread for the periodic beep (a stack limit no thread can have): the run
# goes on without it.
hostile_case no_thread 0 complete "" bash -c "ulimit -s 1000000000; exec $z2 data.txt"
# A sound log on a pipe that nobody reads: the run does not wait for a reader,
# it warns and goes on silent.
prepare_fifo_log() { mkfifo tones.fifo; }
sound=log:tones.fifo hostile_case fifo_log 0 complete \
  "ZELVANT_SOUND: cannot open the log tones.fifo; sound off" "$z2" data.txt
# Temporary reports that dead runs left: the next run removes those older than
# an hour, and only those of its own report.
prepare_stale() {
  printf 'left' >".DATA.prn.$dead.0.tmp"
  touch -d '2 hours ago' ".DATA.prn.$dead.0.tmp"
  printf 'young' >".DATA.prn.$dead.1.tmp"
  printf 'other' >".OTHER.prn.$dead.0.tmp"
  touch -d '2 hours ago' ".OTHER.prn.$dead.0.tmp"
}
hostile_case stale 0 complete "" "$z2" data.txt
expect_eq "stale: what is left" ".DATA.prn.$dead.1.tmp .OTHER.prn.$dead.0.tmp" \
  "$(cd "$work/hostile.stale" && echo .*.tmp)"
if [[ ${ZELVANT_SANITIZED:-0} != 1 ]]; then
  # A memory limit (the sanitizers need far more address space than any such
  # limit allows): a data file too large for it ends with the message.
  prepare_memory() {
    { crlf "12,10,4,4,10,10"; head -c $((15 * 1024 * 1024)) /dev/zero | tr '\0' ' '
      crlf "11,10,2,3,20,15"; } >data.txt
    cp data.txt "$work/original"
  }
  hostile_case memory 1 old '記憶體不足' bash -c "ulimit -v 12000; exec $z2 data.txt"
  # The load's memory is bounded by the file: 16 MiB of line ends load within
  # 100 MB (one entry per line would need far more) and end at the capacity.
  prepare_line_ends() {
    head -c $((16 * 1024 * 1024)) /dev/zero | tr '\0' '\n' >data.txt
    cp data.txt "$work/original"
  }
  hostile_case line_ends 1 old '陣列註標超出範圍' bash -c "ulimit -v 100000; exec $z2 data.txt"
fi
finish
