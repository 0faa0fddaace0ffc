#!/usr/bin/env bash
# The demo: prints each program's version line, then assembles a small
# program, links it for a board with code at 0000h and data at 8000h,
# writes Intel hex and runs it in the simulator until it halts.
set -u
build=$(cd "${1:-build}" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")" && pwd)
"$bin/toolhost" --version
"$bin/tovik" -v -T
# The assembler's sign-on heads its usage screen; no input answers its pager.
"$bin/qelz80" </dev/null | sed -n 2p

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/hello/hello.s01" "$work/"
cd "$work" || exit 1
echo "== qelz80 hello.s01"
"$bin/qelz80" -S hello.s01 || exit 1
echo "== tovik hello.r01"
"$bin/tovik" -S hello.r01 -cz80 '-Z(CODE)CODE=0-7FFF' '-Z(DATA)DATA=8000-FFFF' \
  -Fintel-standard -o hello.hex || exit 1
cat hello.hex
echo "== rimz80-run hello.hex"
"$bin/rimz80-run" --host --go --mem 0:14 --mem 8000:6 hello.hex 2>&1
# The program ends in HALT: status 4.
[ $? = 4 ]
