#!/usr/bin/env bash
# A table with a header on Windows: the zelvant command under Wine reads a CSV
# with labels, a European CSV and a TSV as the Linux one does (the same
# report, export, messages and exit status), and refuses an xlsx workbook,
# which the Windows build does not read, with its message and exit status 1.
source "$(dirname "$0")/lib.sh"
cd "$work"
printf 'study,mean1,mean2,sd1,sd2,n1,n2\r\n"Lee, 1999",12,10,4,4,10,10\r\nGap,1,,2,2,5,5\r\nOde 2004,11,10,2,3,20,15\r\n' >two.csv
printf 'Studie;r;n1;n2\r\n"M\xc3\xbcller; 2001";0,25;40;41\r\nKim;-0,1;12;15\r\n' >eu.csv
printf 'Author\tmean1\tmean2\tsd\tn1\tn2\nA\t5\t4\t1.5\t30\t31\nB\t6\t4.5\t2\t20\t22\n' >pooled.tsv

for side in linux windows; do
  mkdir "$side"
  for args in "report two.csv -o -" "export --format json two.csv" "export --format csv --correlations eu.csv" \
    "report --correlations eu.csv -o -" "text pooled.tsv" "report --correlations --columns r=rho eu.csv -o -"; do
    name=$(tr -c 'a-z0-9' _ <<<"$args")
    status=0
    # shellcheck disable=SC2086
    ZELVANT_SOUND=off ZELVANT_CONSOLE_ENCODING=utf-8 run_on "$side" zelvant $args >"$side/$name.out" \
      2>"$side/$name.err" || status=$?
    echo "$status" >"$side/$name.status"
  done
done
compared=0
for out in linux/*; do
  cmp -s "$out" "windows/${out#linux/}" || fail "${out#linux/}: the Windows output differs"
  compared=$((compared + 1))
done
((compared == 18)) || fail "only $compared outputs compared"
grep -q '"labels":\["Lee, 1999","Ode 2004"\]' windows/export___format_json_two_csv_.out ||
  fail "the Windows export lacks the labels"

# The workbook: refused on Windows with the reason.
python3 - <<'PY'
import zipfile
with zipfile.ZipFile("book.xlsx", "w") as z:
    z.writestr("xl/workbook.xml", "<workbook/>")
PY
status=0
ZELVANT_CONSOLE_ENCODING=utf-8 run_on windows zelvant report book.xlsx -o out.prn 2>err || status=$?
expect_eq "xlsx on Windows: status" 1 "$status"
expect_eq "xlsx on Windows: message" "zelvant: book.xlsx: 此版本不讀取 xlsx 活頁簿,請另存為 CSV" "$(tr -d '\r' <err)"
[[ -e out.prn ]] && fail "xlsx on Windows: a report was written"
finish
