#!/usr/bin/env bash
# tools/setup.sh on a machine where nothing is installed, with stand-ins for
# id, dpkg-query, sudo and apt-get on a PATH that holds nothing else: the build
# purpose asks only for the compiler, CMake and Ninja, the test purpose for the
# rest too (git included); without root and without sudo it names the missing
# packages, for the test purpose the Windows ones too, and stops before any
# install.
source "$(dirname "$0")/lib.sh"

setup=$ZELVANT_SOURCE_DIR/tools/setup.sh
fake=$work/bin
mkdir "$fake"
for tool in bash grep env; do ln -s "$(command -v "$tool")" "$fake/$tool"; done
# Nothing is installed; the user is $FAKE_UID; sudo and apt-get log their calls.
printf '#!/bin/bash\necho "not-installed"\n' >"$fake/dpkg-query"
printf '#!/bin/bash\necho "${FAKE_UID:-0}"\n' >"$fake/id"
printf '#!/bin/bash\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$fake/apt-get"
printf '#!/bin/bash\necho "sudo $1" >>"%s/calls"\n"$@"\n' "$work" >"$fake/sudo"
# Only the stand-ins: chmod would follow the links to the system's programs.
chmod +x "$fake/dpkg-query" "$fake/id" "$fake/apt-get" "$fake/sudo"

run_setup() {  # run_setup uid purpose: status, output in $work/out
  rm -f "$work/calls"
  local status=0
  env -i PATH="$fake" FAKE_UID="$1" bash "$setup" $2 >"$work/out" 2>&1 || status=$?
  echo "$status"
}
install_line() { grep '^apt-get install' "$work/calls" | sed 's/^apt-get install -y -qq //'; }

build="g++ cmake ninja-build libboost-dev libcli11-dev nlohmann-json3-dev libdragonbox-dev libeigen3-dev libfast-float-dev libzip-dev libpugixml-dev"
expect_eq "build as root: status" 0 "$(run_setup 0 build)"
expect_eq "build as root: installs" "$build" "$(install_line)"
grep -q '^sudo' "$work/calls" && fail "build as root: used sudo"

expect_eq "test as a user with sudo: status" 0 "$(run_setup 1000 test)"
installed=$(install_line)
[[ $installed == "$build "* ]] || fail "test: the build packages first, got [$installed]"
for p in libgtest-dev libbenchmark-dev tmux clang-tidy cppcheck git; do
  [[ " $installed " == *" $p "* ]] || fail "test: $p not installed"
done
expect_eq "test: update and install through sudo" 2 "$(grep -c '^sudo' "$work/calls")"
expect_eq "default purpose is test" 0 "$(run_setup 0 '')"
expect_eq "default purpose installs" "$installed" "$(install_line)"

rm "$fake/sudo"
expect_eq "no root, no sudo: status" 1 "$(run_setup 1000 build)"
[[ -f $work/calls ]] && fail "no root, no sudo: apt-get was called"
grep -qF "missing packages: $build" "$work/out" || fail "no root, no sudo: [$(cat "$work/out")]"
grep -q 'command not found' "$work/out" && fail "no root, no sudo: a shell error"
windows="g++-mingw-w64-x86-64-posix googletest wine wine64"
grep -q "$windows" "$work/out" && fail "no root, no sudo: build names the Windows packages"
# The test purpose's list to install has the Windows packages too, which
# tools/test.sh asks for in a step that goes on without them.
expect_eq "no root, no sudo, test: status" 1 "$(run_setup 1000 test)"
line=$(grep '^  apt-get install ' "$work/out" | sed 's/^  apt-get install //')
[[ $line == "$build "*" $windows" ]] || fail "no root, no sudo, test: the line to install is [$line]"
grep -qF "and for the Windows build and its tests under Wine: $windows" "$work/out" ||
  fail "no root, no sudo, test: [$(cat "$work/out")]"

expect_eq "unknown purpose" 2 "$(run_setup 0 everything)"
finish
