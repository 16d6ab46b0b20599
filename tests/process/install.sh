#!/usr/bin/env bash
# cmake --install into a temporary prefix: every program is installed and
# runs from there, the launcher under its installed name finds the analysis
# programs beside itself (none of them on PATH), and the guides are in
# share/doc/zelvant.
source "$(dirname "$0")/lib.sh"
: "${ZELVANT_BUILD_DIR:?the build directory}"
: "${ZELVANT_VERSION:?the version of the suite}"

prefix=$work/prefix
# The install writes the build's install_manifest.txt: a user's own manifest
# (the list the README's uninstall reads) is kept as it was.
manifest=$ZELVANT_BUILD_DIR/install_manifest.txt
if [[ -f $manifest ]]; then cp "$manifest" "$work/manifest.user"; fi
restore_manifest() {
  if [[ -f $work/manifest.user ]]; then cp "$work/manifest.user" "$manifest"; else rm -f "$manifest"; fi
}
cleanup=restore_manifest
cmake --install "$ZELVANT_BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
# The zelvant command is installed whenever the build has it.
programs=(zelvant-menu zelvant2 zelvant4 zelvant5)
[[ -x $ZELVANT_BIN/zelvant ]] && programs=(zelvant "${programs[@]}")
expect_eq "installed programs" "${programs[*]}" "$(ls "$prefix/bin" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
for program in "${programs[@]}"; do
  [[ -x $prefix/bin/$program ]] || fail "$program is not executable"
  expect_eq "$program --version" "$program $ZELVANT_VERSION" \
    "$("$prefix/bin/$program" --version 2>&1 </dev/null)"
done
[[ -s $prefix/share/doc/zelvant/README.md ]] || fail "no README.md in share/doc/zelvant"
# Every document the README links to stands where the link points.
while read -r link; do
  [[ -s $prefix/share/doc/zelvant/$link ]] || fail "the installed README links to $link, which is missing"
done < <(grep -o '](docs/[^)#]*' "$prefix/share/doc/zelvant/README.md" | cut -c3- | sort -u)
for doc in report-guide.md labels.md; do
  [[ -s $prefix/share/doc/zelvant/docs/$doc ]] || fail "no docs/$doc in share/doc/zelvant"
done

# The installed programs write their reports, started directly and from the
# menu, with a PATH that holds none of them.
cd "$work"
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" direct.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-studies.txt" studies.txt
cp "$ZELVANT_SOURCE_DIR/examples/two-correlations.txt" corr.txt
ZELVANT_SOUND=off "$prefix/bin/zelvant2" direct.txt >/dev/null 2>&1 || fail "installed zelvant2 failed"
cmp -s DIRECT.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "DIRECT.prn differs"
status=0
printf '%s\n' studies.txt 2 corr.txt 3 '' |
  env PATH=/usr/bin:/bin ZELVANT_SOUND=off timeout 60 "$prefix/bin/zelvant-menu" \
    >menu.txt 2>&1 || status=$?
expect_eq "menu exit status" 0 "$status"
grep -q '錯誤的命令或檔案名稱' menu.txt && fail "the menu did not find the programs beside it"
[[ -s STUDIES.prn ]] || fail "the menu did not run zelvant5"
cmp -s CORR.prn "$ZELVANT_SOURCE_DIR/tests/golden/TWO-CORRELATIONS.prn" ||
  fail "the menu did not run zelvant4 (CORR.prn differs)"
expect_eq "menu ends" "Good Bye!" "$(tail -n 1 menu.txt)"
# The command's menu finds the programs beside it too.
printf '%s\n' studies.txt 1 '' |
  env PATH=/usr/bin:/bin ZELVANT_SOUND=off timeout 60 "$prefix/bin/zelvant" menu >menu.txt 2>&1 ||
  fail "zelvant menu failed"
grep -q '錯誤的命令或檔案名稱' menu.txt && fail "zelvant menu did not find the programs beside it"
env PATH=/usr/bin:/bin "$prefix/bin/zelvant" report direct.txt -o - | cmp -s - \
  "$ZELVANT_SOURCE_DIR/tests/golden/TWO-STUDIES.prn" || fail "installed zelvant report differs"

# Uninstalling by the install manifest leaves nothing behind.
xargs rm -f <"$manifest"
expect_eq "files left after uninstall" "" "$(find "$prefix" -type f)"
finish
