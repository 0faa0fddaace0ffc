#!/usr/bin/env bash
# Prints the version line of every program and library the build made.
set -u
build=${1:-build}
status=0
for prog in toolhost tovik qelz80 ucxz80; do
  exe="$build/bin/$prog"
  [ -x "$exe" ] || continue
  "$exe" --version || status=1
done
exit $status
