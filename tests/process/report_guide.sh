#!/usr/bin/env bash
# The report guide quotes the reports of the bundled examples: every number it
# shows in backticks must stand in one of those reports, and the values it
# explains must stand where it says (in their line, next to their neighbours).
source "$(dirname "$0")/lib.sh"

guide=$ZELVANT_SOURCE_DIR/docs/report-guide.md
cd "$work"
cp "$ZELVANT_SOURCE_DIR"/examples/{stroke-units,adherence-r,two-studies}.txt .
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" stroke-units.txt >/dev/null || fail "stroke-units.txt"
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant4" adherence-r.txt >/dev/null || fail "adherence-r.txt"
ZELVANT_SOUND=off "$ZELVANT_BIN/zelvant2" two-studies.txt >/dev/null || fail "two-studies.txt"
for report in STROKE-UNITS ADHERENCE-R TWO-STUDIES; do
  iconv -f BIG5 -t UTF-8 "$report.prn" | tr -d '\r' >"$report.txt"
done

# Every quoted number (or run of numbers) of the guide is in a report; the
# format illustration 1.2345E+07 is the only exception.
mapfile -t quoted < <(grep -oE '`-?[0-9]*\.?[0-9]+(E[+-][0-9]+)?( +-?[0-9]*\.?[0-9]+)*`' "$guide" |
  tr -d '`' | sort -u)
((${#quoted[@]} > 30)) || fail "only ${#quoted[@]} quoted numbers found in the guide"
for value in "${quoted[@]}"; do
  [[ $value == 1.2345E+07 ]] && continue
  grep -aqF -- "$value" STROKE-UNITS.txt ADHERENCE-R.txt TWO-STUDIES.txt ||
    fail "the guide quotes $value, which no example report shows"
done

# Where the explained values stand: report | line that holds them | fragment
# of that line (fields in their order).
places='
STROKE-UNITS|^    1        155        156   56\.17431 |-.35517   -.175397
STROKE-UNITS|^    1        155        156   56\.17431 |.114301   -.579199    -.13114
STROKE-UNITS|^    3   -\.191979 |37.18262   -.238381  -2.079192     .04995  -9.303101
STROKE-UNITS|^   -\.410613 |-.410613   123.7303   -.290347    .061603   -.531354   -.289871
STROKE-UNITS|^   -\.410613 |-6.665493    -.20235   -.205012   -.553729   -.519656    -.52369
STROKE-UNITS|^    1        155        156    77\.7492 |-3.131727   3.104781
STROKE-UNITS|^    3         75         71    36\.4726 .*  \.759174 |.759174    .758063
STROKE-UNITS|^rhi        |.292875    .284779
STROKE-UNITS|^rhi        |136.6377   283.1822  -27.47758  -16.39103   9.849494   96.02729
STROKE-UNITS|^    3         75         71   23\.60791   1\.000376|-1.158351
STROKE-UNITS|^rci   -\.258023 |.155525    .005928    .149597
STROKE-UNITS|^rhi    \.258565 |.045611    .006206    .039405
STROKE-UNITS|^rci    -\.40893 |-.40893   -.107115
STROKE-UNITS|^rci    -\.40893 |-1.426057   1.101803
STROKE-UNITS|^│   123\.7303 |123.7303
STROKE-UNITS|^│    11\.8579 |11.8579
STROKE-UNITS|^│  -6\.665493 |-8.47434     │   1.210695
STROKE-UNITS|^│    \.061603 |9.849494
STROKE-UNITS|^1989的Wai卡方= |123.0427
STROKE-UNITS|^1991的Zt= |-8.47434
STROKE-UNITS|^1991的第16公式改成zcli後的結果Nfs01= |-6.712626
STROKE-UNITS|^1991的第16公式改成zcli後的結果Nfs05= |-4.411011
TWO-STUDIES|^rci    \.211439 |-.033873
TWO-STUDIES|^    1         10         10          4 .* \.36625$|.478873
TWO-STUDIES|^1991的第16公式改成zcli後的結果Nfs01= |-1.929679
TWO-STUDIES|^1991的第16公式改成zcli後的結果Nfs05= |-1.85892
ADHERENCE-R|^    1         54         55    \.132845          0    \.374016 |.132845          0    .374016
ADHERENCE-R|^    1         54         55   27\.24771    \.132845    \.380716 |.380716
'
while IFS='|' read -r report line fragment; do
  [[ -z $report ]] && continue
  lines=$(grep -aE -- "$line" "$report.txt" || true)
  [[ -n $lines && $lines == *"$fragment"* ]] ||
    fail "$report: no line /$line/ holding [$fragment]"
done <<<"$places"

# The order of the report the guide describes: the three sections, the rule of
# 180 "=", the two boxes, the rule of 新, the supplementary lines.
order=
while IFS= read -r text; do
  tag=
  case $text in
    "$(printf ' %.0s' {1..29})Hedges&Olkin(1985)") tag=hedges-olkin ;;
    "$(printf ' %.0s' {1..29})Rosenthal(1991)") tag=rosenthal ;;
    "$(printf ' %.0s' {1..29})Hunter&Schmidt(1990)") tag=hunter-schmidt ;;
    "$(printf '=%.0s' {1..180})") tag=rule ;;
    "│Hedges&Olkin(1985)│ Rosenthal(rhi )"*) tag=box-rhi ;;
    "│Hedges&Olkin(1985)│ Rosenthal(rci )"*) tag=box-rci ;;
    "$(printf '新%.0s' {1..80})") tag=new ;;
    "1989的Wai卡方="*) tag=wai ;;
  esac
  # A title repeated at once (the two Rosenthal tables) counts once.
  [[ -n $tag && $order != *"$tag " ]] && order+="$tag "
done <STROKE-UNITS.txt
expect_eq "order of the report" \
  "hedges-olkin rule rosenthal rule hunter-schmidt rule box-rhi box-rci new wai " "$order"
# The places of a fault the guide explains: program | data lines | the line
# after the message, which the guide must quote.
faults='
zelvant2|12,10,4,4,10,10|錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 Qi,報表到此為止
zelvant2|12,10,4,4,10,10 12,10,4,4,10,10|錯誤發生在 Hunter&Schmidt(1990) 合計 rci 的 z,報表到此為止
zelvant2|10,10,4,4,10,10 10,10,2,3,20,15|錯誤發生在 Hunter&Schmidt(1990) 合計 rci 的 σec^2,報表到此為止
zelvant4|1,20,25 -.12,40,38|錯誤發生在 Hedges&Olkin(1985) 第1筆資料的 ri,報表到此為止
zelvant2|12,10,4,4,1,2 11,10,2,3,20,15|錯誤發生在 Rosenthal(1991) 摘要表 rhi 的 Zt,報表到此為止
'
mkdir faults && cd faults
while IFS='|' read -r program data place; do
  [[ -z $program ]] && continue
  # shellcheck disable=SC2086
  printf '%s\r\n' $data >data.txt
  ZELVANT_SOUND=off "$ZELVANT_BIN/$program" data.txt >/dev/null 2>err.txt || true
  expect_eq "$program [$data]: place of the fault" "$place" "$(sed -n 2p err.txt)"
  grep -qF -- "$place" "$guide" || fail "the guide does not explain [$place]"
done <<<"$faults"
finish
