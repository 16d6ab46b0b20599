#!/usr/bin/env bash
# Without an argument, or with blanks only: the two usage lines, status 2, no file.
source "$(dirname "$0")/lib.sh"

cd "$work"
for program in zelvant2 zelvant5 zelvant4; do
  for args in "" " " "   "; do
    status=0
    if [[ -z "$args" ]]; then
      ZELVANT_SOUND=off "$ZELVANT_BIN/$program" >out.txt 2>err.txt || status=$?
    else
      ZELVANT_SOUND=off "$ZELVANT_BIN/$program" "$args" >out.txt 2>err.txt || status=$?
    fi
    expect_eq "$program [$args] status" 2 "$status"
    expect_eq "$program [$args] screen" $'命令格式錯誤\nC:\\>zelvant 資料檔名' "$(cat out.txt)"
    expect_eq "$program [$args] stderr" $'命令格式錯誤\nC:\\>zelvant 資料檔名' "$(cat err.txt)"
    expect_eq "$program [$args] files" "err.txt out.txt" "$(ls | tr '\n' ' ' | sed 's/ $//')"
  done
done
finish
