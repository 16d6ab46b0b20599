#!/usr/bin/env bash
# A piped launcher session under Wine beside the same session of the Linux
# launcher: it starts each program (beside main.exe, through CreateProcessW,
# no cmd.exe), refuses or passes the same replies, and leaves the same
# transcript (but the start times), tones, exit status and reports. Replies
# with the metacharacters of either shell start nothing else.
source "$(dirname "$0")/lib.sh"

script=(studies.txt x 1 corr.txt 3 studies.txt 2
  'x; touch pwned' 1 '$(touch pwned)' 1
  'x & echo pwned > pwned.txt' 1 'x | echo pwned > pwned2.txt' 3 '%COMSPEC%' 1 '^"x' 2
  'a,b' '"my data.txt"' 1 '')
for side in linux windows; do
  mkdir "$work/$side" && cd "$work/$side"
  cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
  cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" "my data.txt"
  cp "$ZELVANT_SOURCE_DIR/examples/two-correlations.txt" corr.txt
  status=0
  printf '%s\n' "${script[@]}" | ZELVANT_SOUND=log:tones.log ZELVANT_CONSOLE_ENCODING=utf-8 \
    run_on "$side" main >"$work/$side.out" 2>"$work/$side.err" || status=$?
  echo "$status" >"$work/$side.status"
done
cd "$work"
expect_eq "exit status" "$(cat linux.status)" "$(cat windows.status)"
expect_eq "transcript" "$(timeless linux.out)" "$(timeless windows.out)"
expect_eq "standard error" "$(cat linux.err)" "$(cat windows.err)"
expect_eq "files and reports" "$(cd linux && find . -type f -exec cksum {} + | sort)" \
  "$(cd windows && find . -type f -exec cksum {} + | sort)"
for side in linux windows; do
  [[ -n $(find "$side" -name 'pwned*') ]] && fail "$side: a reply ran a command"
done
# The session really ran all three programs, each on its file.
for line in "Zelvant2 STUDIES.TXT" "Zelvant5 STUDIES.TXT" "Zelvant4 CORR.TXT" "Zelvant2 MY DATA.TXT"; do
  grep -q "^ *$line程式執行中" windows.out || fail "no run: $line"
done
expect_eq "last line" "Good Bye!" "$(tail -n 1 windows.out)"

# Without the programs beside it or on PATH, the launcher names the one it
# could not start; its version line names it without directory and .exe.
mkdir alone && cp "$ZELVANT_BIN/main.exe" alone/ && cd alone
out=$(printf 'x.txt\n1\n\n' | ZELVANT_SOUND=off "${runner[@]}" ./main.exe 2>&1) || true
grep -qx '錯誤的命令或檔案名稱:zelvant2' <<<"$out" || fail "alone: [$out]"
expect_eq "version line" "$("$ZELVANT_LINUX_BIN/main" --version)" \
  "$("${runner[@]}" ./main.exe --version)"
finish
