#!/usr/bin/env bash
# The launcher driven by a piped script, as a person would type it: the
# transcript, one tone per wrong key, the reports of the programs it ran, a
# reply full of shell metacharacters that starts nothing else, a program that
# fails, dies by a signal or is nowhere to be found, refused replies, scripts
# with any line end, and the end of the script at either prompt.
source "$(dirname "$0")/lib.sh"

prompt='請輸入你要分析的資料檔(不輸入代表結束):'
choice='請選擇你要執行的程式:1.有方向檢定  2.無方向檢定  3.相關係數'

cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-correlations.txt" corr.txt

status=0
printf '%s\n' studies.txt x 1 corr.txt 3 'x; touch pwned' 2 '$(touch pwned)' 1 '' |
  ZELVANT_SOUND="log:$work/tones.log" timeout 60 "$ZELVANT_BIN/main" >transcript.txt 2>stderr.txt ||
  status=$?
expect_eq "exit status (two runs failed)" 1 "$status"
[[ -f STUDIES.prn ]] || fail "no report STUDIES.prn"
cmp -s STUDIES.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "STUDIES.prn differs from the golden file"
[[ -f CORR.prn ]] || fail "no report CORR.prn"
cmp -s CORR.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-CORRELATIONS.prn" || fail "CORR.prn differs from the golden file"
[[ -e pwned ]] && fail "a reply with shell metacharacters ran a command"
expect_eq "wrong-key tones" "tone 100 1" "$(grep -v ' 0\.1$' tones.log)"
expect_eq "end sweeps (two programs)" 398 "$(grep -c ' 0\.1$' tones.log)"

# The launcher's own lines, in order, among the programs' output.
own=$(grep -F -e "$prompt" -e "$choice" -e "Good Bye!" -e 檔案找不到 -e 程式未正常結束 transcript.txt)
expected="${prompt}studies.txt
$choice
$choice
${prompt}corr.txt
$choice
${prompt}x; touch pwned
$choice
檔案找不到
程式未正常結束:zelvant5,結束碼=1
${prompt}\$(touch pwned)
$choice
檔案找不到
程式未正常結束:zelvant2,結束碼=1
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
  out=$(printf "$script" | ZELVANT_SOUND=off timeout 10 "$ZELVANT_BIN/main" 2>&1) || status=$?
  expect_eq "exit status at end of input [$script]" 0 "$status"
  expect_eq "last line at end of input [$script]" "Good Bye!" "$(tail -n 1 <<<"$out")"
done

# No analysis program beside the launcher or on PATH: the launcher names the
# program and asks for the next file.
mkdir alone
cp "$ZELVANT_BIN/main" alone/main
status=0
out=$(printf 'studies.txt\n1\n\n' | PATH=/usr/bin:/bin ZELVANT_SOUND=off timeout 10 alone/main 2>&1) ||
  status=$?
expect_eq "exit status without the programs" 1 "$status"
expect_eq "not found" "${prompt}studies.txt
$choice
錯誤的命令或檔案名稱:zelvant2
$prompt
Good Bye!" "$out"

# Runs that all end with 0 give 0. A script may end its lines with LF, CR or
# CR LF, and a key line with blanks.
for script in 'studies.txt\n1 \ncorr.txt\n3\t\n\n' 'studies.txt\r1\rcorr.txt\r3\r\r' \
  'studies.txt\r\n1 \r\ncorr.txt\r\n3\r\n\r\n'; do
  rm -f STUDIES.prn CORR.prn
  status=0
  out=$(printf "$script" | ZELVANT_SOUND=off timeout 20 "$ZELVANT_BIN/main" 2>&1) || status=$?
  expect_eq "exit status of good runs [$script]" 0 "$status"
  [[ -f STUDIES.prn && -f CORR.prn ]] || fail "not both programs ran [$script]"
  expect_eq "the end [$script]" "${prompt}
Good Bye!" "$(tail -n 2 <<<"$out")"
done

# Refused replies: the message, then the file prompt again; nothing runs.
status=0
out=$( (printf '"\n""\na\0b\n'; head -c 2000000 /dev/zero | tr '\0' x; printf '\n\n') |
  ZELVANT_SOUND=off /usr/bin/time -f %M -o peak.txt timeout 60 "$ZELVANT_BIN/main" 2>&1) || status=$?
expect_eq "exit status after refused replies" 0 "$status"
expect_eq "refused replies" "${prompt}\"
重新再作
${prompt}\"\"
重新再作
${prompt}a?b
檔案名稱中不可有空字元(NUL)
${prompt}
檔案名稱太長,不可超過4095個位元組
${prompt}
Good Bye!" "$out"
# A line of 2 MB is read to its end but not kept.
printf '\n' | ZELVANT_SOUND=off /usr/bin/time -f %M -o base.txt "$ZELVANT_BIN/main" >/dev/null
(($(cat peak.txt) - $(cat base.txt) < 1000)) ||
  fail "a long reply line was kept: peak $(cat peak.txt) KiB, $(cat base.txt) KiB without it"

# A program that fails or dies by a signal is said so, then the file prompt.
mkdir fakes
cp "$ZELVANT_BIN/main" fakes/main
printf '#!/bin/sh\nexit 3\n' >fakes/zelvant2
printf '#!/bin/sh\nkill -KILL $$\n' >fakes/zelvant4
chmod +x fakes/zelvant2 fakes/zelvant4
status=0
out=$(printf 'a\n1\nb\n3\n\n' | ZELVANT_SOUND=off timeout 10 fakes/main 2>&1) || status=$?
expect_eq "exit status after failed runs" 1 "$status"
expect_eq "failed runs" "${prompt}a
$choice
程式未正常結束:zelvant2,結束碼=3
${prompt}b
$choice
程式被訊號中止:zelvant4,訊號=SIGKILL
${prompt}
Good Bye!" "$out"

# A file name that the system cannot pass with the environment (the limit of
# arguments and environment together is 128 KiB under a 512 KiB stack): its
# own message, not one that blames the program. The launcher's environment is
# the test's alone (BIG and a few short variables, whatever the caller's is),
# and the stack is limited only once it is: under the limit, the launcher
# starts with about 2.5 KiB to spare and the 4000-byte name does not fit.
big=$(head -c 128500 /dev/zero | tr '\0' e)
name=$(head -c 4000 /dev/zero | tr '\0' n)
status=0
out=$(printf '%s\n1\n\n' "$name" |
  env -i PATH=/usr/bin:/bin BIG="$big" ZELVANT_SOUND=off \
  bash -c 'ulimit -s 512 && exec timeout 10 "$1"' limited "$ZELVANT_BIN/main" 2>&1) || status=$?
expect_eq "exit status when the name cannot be passed" 1 "$status"
expect_eq "a name the system cannot pass" "$choice
檔案名稱太長,系統無法傳給程式:zelvant2
${prompt}
Good Bye!" "$(tail -n 4 <<<"$out")"
finish
