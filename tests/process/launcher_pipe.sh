#!/usr/bin/env bash
# The launcher driven by a piped script, as a person would type it: the
# transcript, one tone per wrong key, the reports of the programs it ran, a
# reply full of shell metacharacters that starts nothing else, a program that
# is nowhere to be found, and the end of the script at either prompt.
source "$(dirname "$0")/lib.sh"

prompt='請輸入你要分析的資料檔(不輸入代表結束):'
choice='請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數'

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-correlations.txt" corr.txt

status=0
printf '%s\n' studies.txt x 1 corr.txt 3 'x; touch pwned' 2 '$(touch pwned)' 1 '' |
  ZELVANT_SOUND="log:$work/tones.log" timeout 60 "${runner[@]}" "$ZELVANT_BIN/main$exe" >transcript.txt 2>stderr.txt ||
  status=$?
expect_eq "exit status" 0 "$status"
[[ -f STUDIES.prn ]] || fail "no report STUDIES.prn"
cmp -s STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "STUDIES.prn differs from the golden file"
[[ -f CORR.prn ]] || fail "no report CORR.prn"
cmp -s CORR.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-CORRELATIONS.prn" || fail "CORR.prn differs from the golden file"
[[ -e pwned ]] && fail "a reply with shell metacharacters ran a command"
expect_eq "wrong-key tones" "tone 100 1" "$(grep -v ' 0\.1$' tones.log)"
expect_eq "end sweeps (two programs)" 398 "$(grep -c ' 0\.1$' tones.log)"

# The launcher's own lines, in order, among the programs' output.
own=$(grep -F -e "$prompt" -e "$choice" -e "Good Bye!" -e 檔案找不到 transcript.txt)
expected="${prompt}studies.txt
$choice
$choice
${prompt}corr.txt
$choice
${prompt}x; touch pwned
$choice
檔案找不到
${prompt}\$(touch pwned)
$choice
檔案找不到
$prompt
Good Bye!"
expect_eq "dialogue" "$expected" "$own"
expect_eq "last line" "Good Bye!" "$(tail -n 1 transcript.txt)"
grep -Eq "^ {14}Zelvant2 STUDIES.TXT程式執行中" transcript.txt || fail "zelvant2 did not run on studies.txt"
grep -Eq "^ {14}Zelvant4 CORR.TXT程式執行中" transcript.txt || fail "zelvant4 did not run on corr.txt"
expect_eq "stderr: the programs' two missing-file messages" "檔案找不到
檔案找不到" "$(cat stderr.txt)"

# The end of the script at the file prompt or at the choice ends the launcher
# as an empty reply does, without looping on the closed input.
for script in '' 'studies.txt\n' 'studies.txt\nx\n'; do
  status=0
  out=$(printf "$script" | ZELVANT_SOUND=off timeout 10 "${runner[@]}" "$ZELVANT_BIN/main$exe" 2>&1) || status=$?
  expect_eq "exit status at end of input [$script]" 0 "$status"
  expect_eq "last line at end of input [$script]" "Good Bye!" "$(tail -n 1 <<<"$out")"
done

# No analysis program beside the launcher or on PATH: the launcher names the
# program and asks for the next file.
mkdir alone
cp "$ZELVANT_BIN/main$exe" "alone/main$exe"
status=0
out=$(printf 'studies.txt\n1\n\n' | PATH=/usr/bin:/bin ZELVANT_SOUND=off timeout 10 "${runner[@]}" "alone/main$exe" 2>&1) ||
  status=$?
expect_eq "exit status without the programs" 0 "$status"
expect_eq "not found" "${prompt}studies.txt
$choice
錯誤的命令或檔案名稱:zelvant2
$prompt
Good Bye!" "$out"
finish
