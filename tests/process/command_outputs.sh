#!/usr/bin/env bash
# Nothing lost: every subcommand and format of the zelvant command, on
# standard output and with -o. A data file is never an output (by any name
# of it); a rejected data file writes nothing and replaces nothing; two
# outputs of one name are refused before anything runs; a file-size limit or
# a full device ends the run with a message naming the output, never by a
# signal, and leaves the old output as it was; a device is written as it is;
# names reach the terminal as safe text.
source "$(dirname "$0")/lib.sh"
export ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=utf-8
zelvant=$ZELVANT_BIN/zelvant
examples=$ZELVANT_SOURCE_DIR/examples
cd "$work"

# subcommand words | the extension of its output
subcommands='report|prn
text|report.txt
export --format csv|csv
export --format json|json
page|html'

# Runs zelvant with the rest of the arguments; sets $status, $out, $err.
run() {
  status=0
  "$zelvant" "$@" >out 2>err || status=$?
  out=$(cat out)
  err=$(cat err)
}
# The names in the current directory, hidden ones too (a temporary file left).
listing() { LC_ALL=C ls -A | grep -v '^out$\|^err$' | tr '\n' ' ' | sed 's/ $//'; }

# 1. A data file named as the output, by its own name, a link or a hard
# link, or as the output of another data file: refused, the data kept.
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  for how in same symlink hardlink; do
    rm -rf d && mkdir d && cd d
    cp "$examples/two-studies.txt" d.txt
    case $how in
      same) target=d.txt ;;
      symlink) ln -s d.txt link.txt && target=link.txt ;;
      hardlink) ln d.txt hard.txt && target=hard.txt ;;
    esac
    run "${sub[@]}" d.txt -o "$target"
    expect_eq "$words -o the data file ($how): status" 1 "$status"
    expect_eq "$words -o the data file ($how): message" \
      "zelvant: d.txt: 輸出檔與資料檔相同,資料檔不會被覆蓋,請更改輸出檔名" "$err"
    cmp -s d.txt "$examples/two-studies.txt" || fail "$words -o the data file ($how): data changed"
    expect_eq "$words -o the data file ($how): nothing on standard output" "" "$out"
    cd ..
  done
done <<<"$subcommands"
# Several data files into one of them: none is written.
for format in csv json; do
  rm -rf d && mkdir d && cp "$examples/two-studies.txt" d/a.txt && cp "$examples/stroke-units.txt" d/b.txt
  run export --format "$format" d/a.txt d/b.txt -o d/b.txt
  expect_eq "export $format a b -o b: status" 1 "$status"
  cmp -s d/b.txt "$examples/stroke-units.txt" || fail "export $format a b -o b: b replaced"
  expect_eq "export $format a b -o b: files" "a.txt b.txt" "$(cd d && listing)"
done
# The output of one data file is another data file: report's name of x.txt
# is X.prn.
rm -rf d && mkdir d && cp "$examples/two-studies.txt" d/x.txt && printf '12,10,4,4,10,10\r\n' >d/X.prn
cp d/X.prn X.saved
run report d/x.txt d/X.prn
expect_eq "report x.txt X.prn: status" 1 "$status"
cmp -s d/X.prn X.saved || fail "report x.txt X.prn: the data file X.prn was replaced"
rm X.saved

# 2. A rejected data file: an existing output stays as it was, standard
# output stays empty, no temporary file is left.
printf 'x\r\n' >malformed.txt
python3 -c "import sys; sys.stdout.write('1,2,3,4,5,6\r\n' * 2731)" >too-many.txt
truncate -s 17M too-large.txt  # beyond the 16 MiB of a data file
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  for data in missing.txt malformed.txt too-many.txt too-large.txt; do
    rm -rf o && mkdir o && echo keep >"o/old.$extension"
    run "${sub[@]}" "$data" -o "o/old.$extension"
    expect_eq "$words $data -o old: status" 1 "$status"
    expect_eq "$words $data -o old: kept" keep "$(cat "o/old.$extension")"
    expect_eq "$words $data -o old: files" "old.$extension" "$(cd o && listing)"
    run "${sub[@]}" "$data" -o -
    expect_eq "$words $data -o -: status" 1 "$status"
    expect_eq "$words $data -o -: standard output" "" "$out"
    [[ $err == "zelvant: $data: "* ]] || fail "$words $data: message: $err"
  done
  # Every data file of one output rejected: the output stays.
  [[ $words == report || $words == page ]] && continue
  rm -rf o && mkdir o && echo keep >"o/old.$extension"
  run "${sub[@]}" missing.txt malformed.txt -o "o/old.$extension"
  expect_eq "$words two rejected -o old: status" 1 "$status"
  expect_eq "$words two rejected -o old: kept" keep "$(cat "o/old.$extension")"
done <<<"$subcommands"
# Few descriptors: the page is written whole, or the data file is rejected
# and the old page kept; never an empty or partial page.
echo keep >old.html
status=0
(ulimit -n 4 && exec "$zelvant" page "$examples/two-studies.txt" -o old.html) 2>err || status=$?
if ((status == 0)); then
  [[ $(tail -c 8 old.html) == '</html>' ]] || fail "ulimit -n 4: a partial page"
else
  expect_eq "ulimit -n 4: kept" keep "$(cat old.html)"
fi
rm old.html

# 3. Two data files whose outputs have one name: refused before anything
# runs, both named, nothing written.
mkdir -p a b && cp "$examples/two-studies.txt" a/s.txt && cp "$examples/stroke-units.txt" b/s.txt
cp a/s.txt a/x.v1.txt && cp b/s.txt a/x.v2.txt && cp a/s.txt a/y.txt && cp b/s.txt a/y.dat
ln -sfn a alias
# arguments | the output named | the two data files
clashes='page a/s.txt b/s.txt -o o/|o/s.html|a/s.txt b/s.txt
report a/x.v1.txt a/x.v2.txt -o o/|o/X.prn|a/x.v1.txt a/x.v2.txt
page a/y.txt a/y.dat|a/y.html|a/y.txt a/y.dat
text a/y.txt alias/y.dat -o o/|o/y.report.txt|a/y.txt alias/y.dat
export --format csv a/s.txt b/s.txt -o o|o/s.csv|a/s.txt b/s.txt
page a/y.txt alias/y.dat|alias/y.html|a/y.txt alias/y.dat
report a/s.txt a/s.txt -o o/|o/S.prn|a/s.txt a/s.txt'
while IFS='|' read -r words named inputs; do
  rm -rf o && mkdir o
  # shellcheck disable=SC2086
  run $words
  expect_eq "$words: status" 1 "$status"
  read -r first second <<<"$inputs"
  expect_eq "$words: message" "zelvant: $named: 資料檔 $first 與 $second 的輸出檔同名,一個會蓋掉另一個,不寫出任何檔案;請分開執行或更改資料檔名" "$err"
  expect_eq "$words: nothing in o/" "" "$(cd o && listing)"
  expect_eq "$words: nothing beside the data" "s.txt x.v1.txt x.v2.txt y.dat y.txt" "$(cd a && listing)"
done <<<"$clashes"

# 4. A device is written as it is; it stays a device.
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  several=("$examples/two-studies.txt" "$examples/stroke-units.txt")
  [[ $words == page ]] && several=("$examples/two-studies.txt")
  run "${sub[@]}" "${several[@]}" -o /dev/null
  expect_eq "$words -o /dev/null: status" 0 "$status"
  expect_eq "$words -o /dev/null: messages" "" "$err"
  [[ -c /dev/null ]] || fail "$words -o /dev/null: no longer a device"
done <<<"$subcommands"
# A named pipe: the reader gets what standard output would.
mkfifo pipe
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  [[ $words == page ]] && continue  # a page's run date differs from run to run
  cat pipe >from-pipe &
  reader=$!
  run "${sub[@]}" "$examples/two-studies.txt" -o pipe
  wait "$reader"
  expect_eq "$words -o a pipe: status" 0 "$status"
  "$zelvant" "${sub[@]}" "$examples/two-studies.txt" -o - >direct
  cmp -s direct from-pipe || fail "$words -o a pipe: differs from standard output"
  [[ -p pipe ]] || fail "$words -o a pipe: the pipe was replaced"
done <<<"$subcommands"
rm -f pipe from-pipe direct

# 5. A file-size limit (bash counts it in KiB) and a full device: the
# message names the output, exit 1, no signal; the old output as it was.
python3 - <<'PY'
import random
random.seed(22)
rows = ["%.3f,%.3f,%.3f,%.3f,%d,%d" % (random.uniform(0, 20), random.uniform(0, 20),
        random.uniform(1, 5), random.uniform(1, 5), random.randint(5, 50), random.randint(5, 50))
        for _ in range(600)]
open("k.txt", "w").write("\r\n".join(rows) + "\r\n")
PY
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  echo keep >"old.$extension"
  status=0
  (ulimit -f 64 && exec "$zelvant" "${sub[@]}" k.txt -o "old.$extension") 2>err || status=$?
  expect_eq "$words -o, file-size limit: status" 1 "$status"
  expect_eq "$words -o, file-size limit: message" "zelvant: old.$extension: 路徑或檔案存取錯誤" "$(cat err)"
  expect_eq "$words -o, file-size limit: kept" keep "$(cat "old.$extension")"
  expect_eq "$words -o, file-size limit: no temporary file" "" "$(ls -A | grep '\.tmp$' || true)"
  status=0
  (ulimit -f 64 && exec "$zelvant" "${sub[@]}" k.txt -o - >stdout.out) 2>err || status=$?
  expect_eq "$words > file, file-size limit: status" 1 "$status"
  expect_eq "$words > file, file-size limit: message" "zelvant: 標準輸出: 路徑或檔案存取錯誤" "$(cat err)"
  status=0
  "$zelvant" "${sub[@]}" "$examples/two-studies.txt" -o - >/dev/full 2>err || status=$?
  expect_eq "$words -o - >/dev/full: status" 1 "$status"
  expect_eq "$words -o - >/dev/full: message" "zelvant: 標準輸出: 路徑或檔案存取錯誤" "$(cat err)"
  run "${sub[@]}" "$examples/two-studies.txt" -o /dev/full
  expect_eq "$words -o /dev/full: status" 1 "$status"
  expect_eq "$words -o /dev/full: message" "zelvant: /dev/full: 路徑或檔案存取錯誤" "$err"
  rm -f "old.$extension" stdout.out
done <<<"$subcommands"

# zelvant analyze words the same failures in its run's language.
printf 'study,yi,vi\n' >k.csv
python3 -c "import sys; sys.stdout.write(''.join('S%d,%d.25,0.%d\\n' % (i, i % 7, i % 9 + 1) for i in range(3000)))" >>k.csv
for entry in "en|cannot be written (a path or file access error)|standard output" \
  "zh-TW|路徑或檔案存取錯誤|標準輸出"; do
  IFS='|' read -r lang failed stdoutName <<<"$entry"
  echo keep >old.json
  status=0
  (ulimit -f 64 && exec "$zelvant" analyze k.csv --lang "$lang" -o old.json) 2>err || status=$?
  expect_eq "analyze --lang $lang -o, file-size limit: status" 1 "$status"
  expect_eq "analyze --lang $lang -o, file-size limit: message" "zelvant: old.json: $failed" "$(cat err)"
  expect_eq "analyze --lang $lang -o, file-size limit: kept" keep "$(cat old.json)"
  status=0
  "$zelvant" analyze k.csv --lang "$lang" --format json >/dev/full 2>err || status=$?
  expect_eq "analyze --lang $lang >/dev/full: status" 1 "$status"
  expect_eq "analyze --lang $lang >/dev/full: message" "zelvant: $stdoutName: $failed" "$(cat err)"
  run analyze k.csv --lang "$lang" --format json -o /dev/full
  expect_eq "analyze --lang $lang -o /dev/full: status" 1 "$status"
  expect_eq "analyze --lang $lang -o /dev/full: message" "zelvant: /dev/full: $failed" "$err"
done
rm -f k.csv old.json

# A memory limit: a message and exit 1 with the old output kept, or the whole
# output; never an uncaught exception (134). The limit is the least address
# space in which the program rejects a missing file (found in steps of 1 MiB),
# and 4 MiB more, far less than a large table needs. Sanitizers reserve more
# address space than any such limit.
if [[ ${ZELVANT_SANITIZED:-0} != 1 ]]; then
  python3 -c "import sys; sys.stdout.write('12,10,4,4,10,10\r\n11,10,2,3,20,15\r\n' * 1365)" >big.txt
  least=0
  for ((kib = 4096; kib <= 1048576; kib += 1024)); do
    status=0
    (ulimit -v "$kib" && exec "$zelvant" report missing.txt) 2>err || status=$?
    if ((status == 1)) && [[ $(cat err) == "zelvant: missing.txt: "* ]]; then
      least=$kib
      break
    fi
  done
  ((least > 0)) || fail "no memory limit found in which the program starts"
  limit=$((least + 4096))
  for words in "export --format json" "export --format csv" "page" "text" "report"; do
    # shellcheck disable=SC2206
    sub=($words)
    echo keep >old.out
    status=0
    (ulimit -v "$limit" && exec "$zelvant" "${sub[@]}" big.txt -o old.out) 2>err || status=$?
    if ((status == 1)); then
      expect_eq "$words, ulimit -v $limit: message" "zelvant: big.txt: 記憶體不足" "$(cat err)"
      expect_eq "$words, ulimit -v $limit: kept" keep "$(cat old.out)"
    else
      expect_eq "$words, ulimit -v $limit: status" 0 "$status"
    fi
  done
  rm -f old.out big.txt
fi

# 6. Names reach the terminal as safe text: no control byte of a name, and
# no byte that is not UTF-8, reaches standard error.
cp "$examples/two-studies.txt" $'t\e]0;PWN\a.txt'
printf '12,10,4,4,10,10\r\n' >$'one\e[31m.txt'
safe_cases=(
  "report|nosuch"$'\e]0;PWN\a'
  "report|"$'\xff\xfe'".txt"
  "text|one"$'\e[31m'".txt"
  "page|t"$'\e]0;PWN\a'".txt|-o|nodir"$'\e'"/x.html"
  "report|--bogus"$'\e'"x|x.txt"
)
for entry in "${safe_cases[@]}"; do
  IFS='|' read -ra args <<<"$entry"
  run "${args[@]}"
  ((status != 0)) || fail "$(printf %q "$entry"): status 0"
  [[ -n $err ]] || fail "$(printf %q "$entry"): no message"
  LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' err && fail "$(printf %q "$entry"): a control byte: $(cat -v err)"
  iconv -f UTF-8 -t UTF-8 err >/dev/null 2>&1 || fail "$(printf %q "$entry"): not UTF-8: $(cat -v err)"
  grep -q $'\xef\xbf\xbd' err || fail "$(printf %q "$entry"): no stand-in: $(cat -v err)"
done

# 7. -o a symbolic link: the file it points to gets the output (created for
# a dangling link), the link stays a link; a link to a device writes the
# device. (A link to the data file is refused in 1.)
while IFS='|' read -r words extension; do
  # shellcheck disable=SC2206
  sub=($words)
  rm -rf l && mkdir -p l/to && cd l
  data=two-studies.txt
  [[ $words == analyze* ]] && data=bcg-vaccine.csv
  cp "$examples/$data" d.txt
  "$zelvant" "${sub[@]}" d.txt -o expected
  for how in file relative dangling device; do
    case $how in
      file) echo old >to/target && ln -s "$PWD/to/target" link && written=to/target ;;
      relative) echo old >to/target && ln -s to/target link && written=to/target ;;
      dangling) ln -s to/new link && written=to/new ;;
      device) ln -s /dev/null link && written= ;;
    esac
    held=$(readlink link)
    run "${sub[@]}" d.txt -o link
    expect_eq "$words -o a link ($how): status" 0 "$status"
    expect_eq "$words -o a link ($how): messages" "" "$err"
    [[ -L link && $(readlink link) == "$held" ]] || fail "$words -o a link ($how): the link was replaced"
    if [[ -n $written ]]; then
      # A page carries its run's date: the same size is enough there.
      if [[ $words == page ]]; then
        expect_eq "$words -o a link ($how): size" "$(wc -c <expected)" "$(wc -c <"$written")"
      else
        cmp -s expected "$written" || fail "$words -o a link ($how): the target lacks the output"
      fi
      expect_eq "$words -o a link ($how): files beside the target" "${written#to/}" "$(cd to && listing)"
    fi
    [[ -c /dev/null ]] || fail "$words -o a link ($how): /dev/null no longer a device"
    rm -f link to/*
  done
  cd ..
done <<<"$subcommands
analyze --measure RR|txt"
finish
