#!/usr/bin/env bash
# A normal run as a script sees it: the report, the transcript, the tones, the
# exit status, and the data file untouched.
source "$(dirname "$0")/lib.sh"

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" data.txt
cp data.txt original.txt
status=0
ZELVANT_SOUND="log:$work/tones.log" "${runner[@]}" "$ZELVANT_BIN/zelvant2$exe" data.txt >transcript.txt 2>stderr.txt ||
  status=$?
expect_eq "exit status" 0 "$status"
cmp -s data.txt original.txt || fail "the data file changed"
[[ -f DATA.prn ]] || fail "no report DATA.prn"
cmp -s DATA.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "report differs from the golden file"
ls -a | grep -q '\.tmp$' && fail "a temporary file was left behind"

# The sweep: 100 rising tones 100..19900 Hz, 99 falling 20000..400 Hz, each 0.1
# tick; a run under 3 seconds has no periodic beep.
expected=$( (for ((f = 100; f <= 19900; f += 200)); do echo "tone $f 0.1"; done
  for ((f = 20000; f >= 400; f -= 200)); do echo "tone $f 0.1"; done))
expect_eq "tones" "$expected" "$(cat tones.log)"

# The transcript: the echo, the progress lines, then the end message 199 times.
expect_eq "echo line 1" " 1   12   10   4   4   10   10" "$(sed -n 1p transcript.txt)"
grep -Eq "^ {14}Zelvant2 DATA.TXT程式執行中......每隔三秒鐘會發出聲音,直到結束。$" transcript.txt ||
  fail "no progress line"
grep -Eq "^ {24}開始時間=[0-9]{4}-[0-9]{2}-[0-9]{2}    [0-9]{2}:[0-9]{2}:[0-9]{2}$" transcript.txt ||
  fail "no start time line"
expect_eq "end messages" 199 "$(grep -c '^我是正常結束的,請放心!!!$' transcript.txt)"
expect_eq "nothing on stderr" "" "$(cat stderr.txt)"

# A second run replaces the report.
printf 'old' >DATA.prn
ZELVANT_SOUND=off "${runner[@]}" "$ZELVANT_BIN/zelvant2$exe" data.txt >/dev/null
cmp -s DATA.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "report not replaced"

# A lower-case name in a directory: the report goes beside the data file.
mkdir -p sub
cp data.txt sub/study1.txt
ZELVANT_SOUND=off "${runner[@]}" "$ZELVANT_BIN/zelvant2$exe" sub/study1.txt >/dev/null
[[ -f sub/STUDY1.prn ]] || fail "no sub/STUDY1.prn"
finish
