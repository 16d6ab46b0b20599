#!/usr/bin/env bash
# A normal run as a script sees it: the report, the transcript, the tones, the
# exit status, and the data file untouched.
source "$(dirname "$0")/lib.sh"

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" data.txt
cp data.txt original.txt
status=0
ZELVANT_SOUND="log:$work/tones.log" "$ZELVANT_BIN/zelvant2" data.txt >transcript.txt 2>stderr.txt ||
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

# The transcript: the echo, the progress lines, then the end message once
# (the screen shows it 199 times) and the report's name.
expect_eq "echo line 1" " 1   12   10   4   4   10   10" "$(sed -n 1p transcript.txt)"
grep -Eq "^ {14}Zelvant2 DATA.TXT程式執行中......每隔三秒鐘會發出聲音,直到結束。$" transcript.txt ||
  fail "no progress line"
grep -Eq "^ {24}開始時間=[0-9]{4}-[0-9]{2}-[0-9]{2}    [0-9]{2}:[0-9]{2}:[0-9]{2}$" transcript.txt ||
  fail "no start time line"
expect_eq "end messages" 1 "$(grep -c '^我是正常結束的,請放心!!!$' transcript.txt)"
expect_eq "the last lines" "我是正常結束的,請放心!!!
報表檔:DATA.prn" "$(tail -n 2 transcript.txt)"
expect_eq "nothing on stderr" "" "$(cat stderr.txt)"

# A second run replaces the report.
printf 'old' >DATA.prn
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" data.txt >/dev/null
cmp -s DATA.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "report not replaced"

# A lower-case name in a directory: the report goes beside the data file.
mkdir -p sub
cp data.txt sub/study1.txt
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" sub/study1.txt >/dev/null
[[ -f sub/STUDY1.prn ]] || fail "no sub/STUDY1.prn"

# The transcript names the report so that a shell reads it back as the same
# file, whatever the name holds; the name stays one line.
for dir in 'my dir' "it's" 'x;$(touch pwned)' $'new\nline' '-dash' 'tab\there'; do
  mkdir -p -- "$dir"
  cp -- data.txt "$dir/study.txt"
  ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" "$dir/study.txt" >out.txt
  line=$(tail -n 1 out.txt)
  [[ $line == 報表檔:* ]] || fail "[$dir]: the last line does not name the report: [$line]"
  named=
  eval "named=${line#報表檔:}"
  [[ -f "$named" && "$named" -ef "$dir/STUDY.prn" ]] || fail "[$dir]: [$line] is not the report"
  [[ -e pwned ]] && fail "[$dir]: the report's name ran a command"
done
expect_eq "plain names stay plain" "報表檔:sub/STUDY1.prn" \
  "$(ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" sub/study1.txt | tail -n 1)"
finish
