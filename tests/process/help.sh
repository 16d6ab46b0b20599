#!/usr/bin/env bash
# --help, -h and --version of every program: the text on standard output in the
# terminal's encoding, nothing on standard error, status 0, no file written,
# the terminal's screen untouched; a data file of such a name still reachable
# as ./--help; any other command line is a run as before.
source "$(dirname "$0")/lib.sh"
: "${ZELVANT_VERSION:?the version of the suite}"

cd "$work"
# program | words its help must hold (its record layouts, the usage line)
programs='
zelvant2|m1,m2,s1,s2,n1,n2|m1,m2,s,n1,n2|有方向檢定|用法: zelvant2 資料檔名
zelvant5|m1,m2,s1,s2,n1,n2|m1,m2,s,n1,n2|無方向檢定|用法: zelvant5 資料檔名
zelvant4|r,n1,n2|相關係數|用法: zelvant4 資料檔名|-1 < r < 1
main|1  zelvant2|2  zelvant5|3  zelvant4|用法: main|0  執行的每個程式都以 0 結束|1  有程式未正常結束
'
# What every help tells: the settings and the exit statuses.
common=(ZELVANT_CONSOLE_ENCODING ZELVANT_SOUND 結束狀態 --version)
analysis_common=(.prn "0  報表完成" "2  未給資料檔名" "至多2730筆" ./--help)

while IFS='|' read -r program words; do
  [[ -z $program ]] && continue
  for flag in --help -h; do
    status=0
    ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=utf-8 "$ZELVANT_BIN/$program" "$flag" \
      >out.txt 2>err.txt </dev/null || status=$?
    expect_eq "$program $flag: status" 0 "$status"
    expect_eq "$program $flag: stderr" "" "$(cat err.txt)"
    expect_eq "$program $flag: first line" "$program $ZELVANT_VERSION" \
      "$(head -n 1 out.txt | cut -d' ' -f1,2)"
    # Plain lines: no escape sequence, no clearing of the screen.
    grep -q $'\e' out.txt && fail "$program $flag: escape sequences in the help"
    IFS='|' read -ra wanted <<<"$words"
    extra=("${common[@]}")
    [[ $program != main ]] && extra+=("${analysis_common[@]}")
    for word in "${wanted[@]}" "${extra[@]}"; do
      grep -qF -- "$word" out.txt || fail "$program $flag: the help lacks [$word]"
    done
  done
  cp out.txt "$program.utf8"

  status=0
  "$ZELVANT_BIN/$program" --version >out.txt 2>err.txt </dev/null || status=$?
  expect_eq "$program --version: status" 0 "$status"
  expect_eq "$program --version" "$program $ZELVANT_VERSION" "$(cat out.txt)"
  expect_eq "$program --version: stderr" "" "$(cat err.txt)"

  # On a Big5 terminal the same help in Big5, every character convertible.
  ZELVANT_CONSOLE_ENCODING=big5 "$ZELVANT_BIN/$program" --help >out.big5 </dev/null
  iconv -f BIG5 -t UTF-8 out.big5 >out.back || fail "$program: the Big5 help is not Big5"
  cmp -s out.back "$program.utf8" || fail "$program: the Big5 help differs from the UTF-8 one"
done <<<"$programs"
expect_eq "no file written" "" "$(ls | grep -v -e '^out\.' -e '^err\.txt$' -e '\.utf8$' -e '^text\.')"

# The command each analysis help gives for reading the report on a UTF-8
# terminal runs, on the program's example, and renders the same report.
if [[ -x $ZELVANT_BIN/zelvant ]]; then
  for program in zelvant2 zelvant5 zelvant4; do
    line=$(grep -F ' | less -S' "$program.utf8") || { fail "$program: no reading command"; continue; }
    command=${line#*: }
    read -ra words <<<"${command% | less -S}"
    example=$ZELVANT_SOURCE_DIR/examples/two-studies.txt
    [[ $program == zelvant4 ]] && example=$ZELVANT_SOURCE_DIR/examples/two-correlations.txt
    args=("${words[@]:1}")
    args=("${args[@]/資料檔名/$example}")
    status=0
    "$ZELVANT_BIN/zelvant" "${args[@]}" >text.out 2>text.err || status=$?
    expect_eq "$program: [${args[*]}] status" 0 "$status"
    expect_eq "$program: [${args[*]}] first line" "$(printf ' %.0s' {1..29})Hedges&Olkin(1985)" \
      "$(head -n 1 text.out)"
  done
fi

# The one version everywhere: the programs agree with the build's project version.
grep -q "project(zelvant VERSION $ZELVANT_VERSION " "$ZELVANT_SOURCE_DIR/CMakeLists.txt" ||
  fail "the version tested is not the project's"

# A data file named --help, reached as ./--help: a normal run and its report.
mkdir dash && cd dash
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" ./--help
status=0
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" ./--help >out.txt 2>err.txt || status=$?
expect_eq "./--help: status" 0 "$status"
cmp -s ./--HELP.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" ||
  fail "./--help: no report ./--HELP.prn equal to the golden one"

# Not exactly one of the flags: a data file name like any other.
for args in "--HELP" "--help x" "-help" "--versions"; do
  status=0
  # shellcheck disable=SC2086
  ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant4" $args >out.txt 2>err.txt || status=$?
  expect_eq "[$args]: status" 1 "$status"
  expect_eq "[$args]: message" "檔案找不到" "$(cat err.txt)"
done
finish
