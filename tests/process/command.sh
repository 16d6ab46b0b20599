#!/usr/bin/env bash
# The zelvant command as a user runs it: its report equals the legacy
# program's byte for byte (bundled examples and generated tables), its export
# reads back with Python's csv and json modules and matches the report field
# by field, a fault is exported with its place, data in a read-only directory
# can be analysed, and usage errors are one line with exit status 2.
source "$(dirname "$0")/lib.sh"
export ZELVANT_SOUND=off
zelvant=$ZELVANT_BIN/zelvant
check_export=$ZELVANT_SOURCE_DIR/tests/process/check_export.py

legacy_program() {  # the legacy program of a kind
  case $1 in
    directional) echo zelvant2 ;;
    non-directional) echo zelvant5 ;;
    correlations) echo zelvant4 ;;
  esac
}
kind_options() {
  if [[ $1 == correlations ]]; then echo --correlations; else echo "--test $1"; fi
}

# Generated tables: whole and fractional group sizes, mixed signs, near-
# degenerate studies, some that end with a fault.
mkdir "$work/data"
python3 - "$work/data" <<'PY'
import random, sys
random.seed(20261223)
out = sys.argv[1]
for f in range(12):
    correlation = f % 3 == 2
    k = random.randint(2, 14)
    fractional = random.random() < 0.4
    lines = []
    for _ in range(k):
        n1 = random.randint(2, 60) + (round(random.random(), 3) if fractional else 0)
        n2 = random.randint(2, 60) + (round(random.random(), 3) if fractional else 0)
        if correlation:
            lines.append("%g,%g,%g" % (round(random.uniform(-0.9, 0.9), 4), n1, n2))
        else:
            m1 = round(random.uniform(0, 20), 3)
            m2 = round(m1 + random.uniform(-4, 4), 3)
            sds = [round(random.uniform(0.5, 5), 3)]
            if f % 2 == 0:  # six items a record, else five (one pooled SD)
                sds.append(round(random.uniform(0.5, 5), 3))
            lines.append(",".join("%g" % x for x in [m1, m2] + sds + [n1, n2]))
    kind = "r" if correlation else "g"
    open("%s/gen%02d-%s.txt" % (out, f, kind), "w").write("\r\n".join(lines) + "\r\n")
PY
for f in "$ZELVANT_SOURCE_DIR"/examples/*.txt; do cp "$f" "$work/data/"; done

# Which kinds a data file is analysed with: three fields a record are correlations.
kinds_of() {
  if [[ $(head -n 1 "$1" | tr -cd , | wc -c) -eq 2 ]]; then echo correlations
  else echo directional non-directional; fi
}

compared=0
for data in "$work"/data/*.txt; do
  name=$(basename "$data")
  for kind in $(kinds_of "$data"); do
    program=$(legacy_program "$kind")
    label="$name/$kind"
    legacy="$work/legacy.$program"
    rm -rf "$legacy" "$work/mine" && mkdir "$legacy" "$work/mine"
    cp "$data" "$legacy/$name"
    (cd "$legacy" && "$ZELVANT_BIN/$program" "$name" >/dev/null 2>&1) && legacy_status=0 ||
      legacy_status=$?
    prn=$(ls "$legacy"/*.prn)
    status=0
    # shellcheck disable=SC2046
    "$zelvant" report $(kind_options "$kind") "$data" -o "$work/mine" 2>"$work/err" || status=$?
    expect_eq "$label: exit status as legacy" "$legacy_status" "$status"
    cmp -s "$prn" "$work/mine/$(basename "$prn")" || fail "$label: report differs from $program's"
    # A file named by -o and standard output hold the same bytes.
    "$zelvant" report $(kind_options "$kind") "$data" -o "$work/named.prn" 2>/dev/null || true
    cmp -s "$prn" "$work/named.prn" || fail "$label: report into a named file differs"
    "$zelvant" report $(kind_options "$kind") "$data" -o - >"$work/stdout.prn" 2>/dev/null || true
    cmp -s "$prn" "$work/stdout.prn" || fail "$label: report on standard output differs"
    # The export of the same run, read back by Python.
    "$zelvant" export --format csv $(kind_options "$kind") "$data" >"$work/x.csv" 2>/dev/null || true
    "$zelvant" export --format json $(kind_options "$kind") "$data" >"$work/x.json" 2>/dev/null || true
    fault=()
    if ((legacy_status != 0)); then
      fault=(--fault "$(head -n 1 "$work/err" | sed 's/^zelvant: [^:]*: //')")
    fi
    python3 "$check_export" "$prn" "$work/x.csv" "$work/x.json" "${fault[@]}" >"$work/problems" ||
      fail "$label: export: $(head -n 5 "$work/problems")"
    compared=$((compared + 1))
  done
done
((compared >= 20)) || fail "only $compared reports compared"

# A fault: one study. The message and its place on standard error, exit 1,
# the export holds the values before it and the fault's place.
cd "$work"
printf '12,10,4,4,10,10\r\n' >one.txt
status=0
"$zelvant" export --format csv one.txt >one.csv 2>one.err || status=$?
expect_eq "fault: exit status" 1 "$status"
expect_eq "fault: messages" "zelvant: one.txt: 除數為 0
zelvant: one.txt: 錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止" "$(cat one.err)"
expect_eq "fault: record" "one.txt,fault,Hedges&Olkin(1985),leave-one-out,1,,Qi,Qi,,除數為 0" \
  "$(grep ',fault,' one.csv | cut -d, -f1-10)"
expect_eq "fault: fields before it" 20 "$(grep -c ',field,' one.csv)"

# Data in a read-only directory: the output goes elsewhere, nothing is
# written beside the data.
mkdir -p readonly out && cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" readonly/
chmod a-w readonly
"$zelvant" report readonly/two-studies.txt -o out/ || fail "read-only: report into a directory"
cmp -s out/TWO-STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "read-only: report"
"$zelvant" text readonly/two-studies.txt >out/two.txt || fail "read-only: text"
expect_eq "read-only: directory untouched" "two-studies.txt" "$(ls -A readonly)"
# The report beside the data: refused, with a message that names the report;
# a user whom the mode does not stop (a superuser) has it written there.
status=0
"$zelvant" report readonly/two-studies.txt 2>err || status=$?
if (: >readonly/.writable) 2>/dev/null; then
  rm readonly/.writable
  expect_eq "read-only, for a user it does not stop: status" 0 "$status"
  cmp -s readonly/TWO-STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" ||
    fail "read-only, for a user it does not stop: report"
  rm -f readonly/TWO-STUDIES.prn
else
  expect_eq "read-only: report beside the data" 1 "$status"
  expect_eq "read-only: message" "zelvant: readonly/TWO-STUDIES.prn: 路徑或檔案存取錯誤" "$(cat err)"
  expect_eq "read-only: nothing written" "two-studies.txt" "$(ls -A readonly)"
fi
chmod u+w readonly
# The same refusal for every user: the report's name is taken by a directory.
mkdir -p taken/TWO-STUDIES.prn && cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" taken/
status=0
"$zelvant" report taken/two-studies.txt 2>err || status=$?
expect_eq "name taken by a directory: status" 1 "$status"
expect_eq "name taken by a directory: message" "zelvant: taken/TWO-STUDIES.prn: 路徑或檔案存取錯誤" \
  "$(cat err)"
expect_eq "name taken by a directory: nothing written" "TWO-STUDIES.prn two-studies.txt" \
  "$(LC_ALL=C ls -A taken | tr '\n' ' ' | sed 's/ $//')"

# Several data files: each analysed in turn; a rejected one does not stop the
# others, and the status tells.
printf 'x\r\n' >bad.txt
status=0
"$zelvant" export --format csv "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" bad.txt \
  "$ZELVANT_SOURCE_DIR/examples/stroke-units.txt" >several.csv 2>several.err || status=$?
expect_eq "several: exit status" 1 "$status"
expect_eq "several: header once" 1 "$(grep -c '^file,record' several.csv)"
expect_eq "several: files" 2 "$(cut -d, -f1 several.csv | sed 1d | sort -u | wc -l)"
grep -q "^zelvant: bad.txt: " several.err || fail "several: the rejected file is named: $(cat several.err)"
"$zelvant" report two.txt one.txt -o single.prn 2>err && fail "several reports into one file"
grep -q "^zelvant: .*請執行 zelvant report --help" err || fail "several reports into one file: message"

# A device or a pipe is written as it is, never replaced by a file.
mkfifo pipe.out
cat pipe.out >from-pipe.csv &
reader=$!
status=0
"$zelvant" export --format csv "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" -o pipe.out 2>err ||
  status=$?
wait "$reader"
expect_eq "-o a pipe: status" 0 "$status"
[[ -p pipe.out ]] || fail "-o a pipe: the pipe was replaced"
"$zelvant" export --format csv "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" >direct.csv
cmp -s direct.csv from-pipe.csv || fail "-o a pipe: the export differs from standard output's"

# The text rendering: LF line ends, the report's lines.
"$zelvant" text "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" >text.out
expect_eq "text: lines" "$(tr -cd '\n' <"$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" | wc -c)" \
  "$(tr -cd '\n' <text.out | wc -c)"
grep -q $'\r' text.out && fail "text: a CR"
expect_eq "text: the same text" "$(iconv -f BIG5 -t UTF-8 "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" |
  tr -d '\r' | sed 's/[─│┌┬┐├┼┤└┴┘σΣ ]//g')" "$(sed 's/[─│┌┬┐├┼┤└┴┘σΣ ]//g' text.out)"

# Usage errors: one line, a hint, status 2; help and version: status 0.
usage_case() {  # usage_case expected-message args...
  local expected=$1 status=0
  shift
  "$zelvant" "$@" >usage.out 2>err || status=$?
  expect_eq "usage $*: status" 2 "$status"
  expect_eq "usage $*: message" "$expected" "$(cat err)"
  expect_eq "usage $*: nothing on standard output" "" "$(cat usage.out)"
}
usage_case "zelvant: 缺少子命令 (report、text、export、page、menu)(請執行 zelvant --help 查看用法)"
usage_case "zelvant: 缺少資料檔(請執行 zelvant report --help 查看用法)" report
usage_case "zelvant: 缺少 --format (csv 或 json)(請執行 zelvant export --help 查看用法)" export two.txt
usage_case "zelvant: --format 的值必須是 csv 或 json(請執行 zelvant export --help 查看用法)" \
  export --format xml two.txt
usage_case "zelvant: --test 的值必須是 directional 或 non-directional(請執行 zelvant text --help 查看用法)" \
  text --test both two.txt
# The message is the option's that failed, whatever its value says.
usage_case "zelvant: --test 的值必須是 directional 或 non-directional(請執行 zelvant text --help 查看用法)" \
  text --test=--format two.txt
usage_case "zelvant: --format 的值必須是 csv 或 json(請執行 zelvant export --help 查看用法)" \
  export --test=directional --format=--test two.txt
usage_case "zelvant: --correlations 與 --test 不能同時使用(請執行 zelvant report --help 查看用法)" \
  report --correlations --test directional two.txt
usage_case "zelvant: 無法辨認的參數: --bogus(請執行 zelvant report --help 查看用法)" report --bogus two.txt
usage_case "zelvant: 無法辨認的子命令: bogus (應是 report、text、export、page、menu)(請執行 zelvant --help 查看用法)" \
  bogus two.txt
usage_case "zelvant: 多個資料檔的頁面須以 -o 指定目錄(請執行 zelvant page --help 查看用法)" \
  page two.txt two.txt -o one.html
for args in "--help" "report --help" "text --help" "export --help" "menu --help"; do
  # shellcheck disable=SC2086
  "$zelvant" $args >usage.out 2>err || fail "$args: status"
  grep -q "用法: zelvant" usage.out || fail "$args: no usage"
  [[ ! -s err ]] || fail "$args: standard error"
done
expect_eq "version" "zelvant $(sed -n 's/^project(zelvant VERSION \([0-9.]*\).*/\1/p' \
  "$ZELVANT_SOURCE_DIR/CMakeLists.txt")" "$("$zelvant" --version)"

# The menu is the launcher.
expect_eq "menu" "Good Bye!" "$(printf '\n' | "$zelvant" menu | tail -n 1)"
finish
