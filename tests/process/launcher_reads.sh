#!/usr/bin/env bash
# The launcher takes its replies from a pipe a block at a time: a reply of
# 1 MB (refused as too long a name) and the empty reply after it cost a few
# hundred read calls of the system, not one a byte. The count is the
# kernel's own (/proc/PID/io), taken while the launcher waits for its next
# reply, so it does not depend on how fast the machine is.
source "$(dirname "$0")/lib.sh"
cd "$work"
mkfifo replies
ZELVANT_SOUND=off "$ZELVANT_BIN/main" <replies >out 2>&1 &
pid=$!
exec 3>replies
head -c 1000000 /dev/zero | tr '\0' a >&3
printf '\n' >&3
# The file prompt again (after the refusal of the long name): the reply has
# been read to its end.
prompt='請輸入你要分析的資料檔(不輸入代表結束):'
deadline=$((SECONDS + 60))
until (($(grep -aoF -- "$prompt" out | wc -l) >= 2)) || ((SECONDS >= deadline)); do sleep 0.05; done
reads=$(awk '$1 == "syscr:" { print $2 }' "/proc/$pid/io")
echo "read calls: $reads"
printf '\n' >&3  # an empty reply: Good Bye!
exec 3>&-
status=0
wait "$pid" || status=$?
expect_eq "the launcher's exit status" 0 "$status"
grep -aqF '檔案名稱太長' out || fail "the long reply was not refused as too long a name: $(tail -c 300 out)"
grep -aqF 'Good Bye!' out || fail "no Good Bye! after the empty reply"
# 1,000,001 bytes: a read a byte would be a million; a block of 64 KiB (or
# whatever the pipe holds at a time) a few hundred, the loading included.
if [[ -z $reads ]] || ((reads > 5000)); then
  fail "the launcher made ${reads:-an unknown number of} read calls for a reply of 1,000,001 bytes"
fi
finish
