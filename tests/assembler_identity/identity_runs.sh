#!/bin/sh
# The assembler's outputs stay byte for byte what they were: the object
# modules, list files, messages and exit statuses of the throughput program,
# a macro-heavy program, a program that tries every corner of line input
# (tabs, CR LF, continued lines, over-long lines, an include file without a
# last new line), through the console program and through the library, and
# two programs of number operands (signed, alone, in longer expressions,
# with syntax and range errors after them), and errors in and around
# include files (one file included twice in a row, a nested include), whose
# messages name the file of each statement.
# Each run is summed as one line "<case> <file> <cksum>"; a change of
# representation must leave every sum as it is.
build="${Z80_BUILD:?}"
source="${Z80_SOURCE:?}"
qelz80="$build/bin/qelz80"
toolhost="$build/bin/toolhost"
library="$build/lib/libqelz80.so"
[ -x "$qelz80" ] && [ -x "$toolhost" ] && [ -f "$library" ] || { echo "no qelz80, toolhost or library"; exit 77; }
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
SOURCE_DATE_EPOCH=0
export SOURCE_DATE_EPOCH

awk -v lines=30000 -f "$source/bench/assembler_throughput/program.awk" > bench.s01
cp "$source/tests/assembler_identity/macro_heavy.s01" macro.s01
cp "$source/tests/assembler_identity/operand_numbers.s01" numbers.s01
cp "$source/tests/assembler_identity/operand_numbers_ok.s01" numbers_ok.s01

# Line input corners: tabs, CR LF, a continued line, lines of 2047, 2048
# and 3002 characters, a line whose last tab passes 2047, a form feed, an
# include file without a last new line, a continued line into an error and
# a last line without a new line.
text2045=$(printf '%02045d' 0)
text2046=$(printf '%02046d' 0)
text3000=$(printf '%03000d' 0)
{
  printf 'A\tEQU\t1\r\n'
  printf '\tNOP\t; a tab after three: abc\tx\r\n'
  printf 'ab\tDEFB 1,\\\n 2\n'
  printf '; %s\n' "$text2045"
  printf '; %s\n' "$text2046"
  printf '; %s\n' "$text3000"
  printf ' DEFB 3 ; %s\t\n' "$text2045" | cut -c1-2045 | tr -d '\n'
  printf '\tx\n'
  printf '\f NOP\n'
  printf '#include "inc.s01"\n'
  printf ' DEFB A,\\\n'
  printf ' BAD_NAME\n'
  printf ' END'
} > lines.s01
printf ' DEFB 9\n DEFB 10' > inc.s01

printf ' LD A,\n' > bad.s01
printf ' NOP\n#include "bad.s01"\n LD (IX+200),A\n' > outer.s01
printf ' NOP\n#include "bad.s01"\n LD B,\n#include "bad.s01"\n#include "bad.s01"\n#include "outer.s01"\n LD C,\n JR 0\n END\n' > includes.s01

sums=""
# run <case> <output files...> -- <arguments...>: the console program, then
# the messages and status joined to the case's sums.
run() {
  name=$1
  shift
  files=""
  while [ "$1" != "--" ]; do files="$files $1"; shift; done
  shift
  "$qelz80" "$@" > "$name.messages" 2>&1
  echo "status $?" >> "$name.messages"
  for f in $files "$name.messages"; do
    sums="$sums$name $f $(cksum < "$f" | tr -s ' ' '-')
"
  done
  rm -f $files
}

# library <case> <output files...> -- <arguments...>: the same through the
# IDE host stand-in.
library() {
  name=$1
  shift
  files=""
  while [ "$1" != "--" ]; do files="$files $1"; shift; done
  shift
  # The host names opened files with their full path: the scratch
  # directory differs per run.
  "$toolhost" "$library" -- "$@" < /dev/null 2>&1 | sed "s#$dir/##" > "$name.messages"
  for f in $files "$name.messages"; do
    sums="$sums$name $f $(cksum < "$f" | tr -s ' ' '-')
"
  done
  rm -f $files
}

run bench bench.r01 -- -S bench.s01
run bench_listing bench.r01 bench.lst -- -S -x -l bench.lst bench.s01
run macro macro.r01 macro.lst -- -S -x -l macro.lst macro.s01
run macro_cross macro.r01 macro.lst -- -S -x -cI -l macro.lst -B macro.s01
run lines lines.r01 lines.lst -- -S -l lines.lst lines.s01
run lines_t4 lines.r01 lines.lst -- -S -t4 -x -l lines.lst lines.s01
library lib_macro macro.r01 macro.lst -- -x -l macro.lst macro.s01
library lib_lines lines.r01 lines.lst -- -t4 -l lines.lst lines.s01
run numbers numbers.r01 numbers.lst -- -S -x -l numbers.lst -o numbers.r01 numbers.s01
run numbers_ok numbers.r01 numbers.lst -- -S -x -l numbers.lst -o numbers.r01 numbers_ok.s01
run includes includes.r01 includes.lst -- -S -x -l includes.lst includes.s01

expected='bench bench.r01 3394400356-137445
bench bench.messages 3792423174-9
bench_listing bench.r01 3394400356-137445
bench_listing bench.lst 1370449816-1368626
bench_listing bench_listing.messages 3792423174-9
macro macro.r01 4206222854-2358
macro macro.lst 505433732-76136
macro macro.messages 3792423174-9
macro_cross macro.r01 4206222854-2358
macro_cross macro.lst 3988009949-90005
macro_cross macro_cross.messages 2724866403-159159
lines lines.r01 3739772569-91
lines lines.lst 3890319764-24294
lines lines.messages 377003201-6484
lines_t4 lines.r01 3739772569-91
lines_t4 lines.lst 1625652347-24730
lines_t4 lines_t4.messages 377003201-6484
lib_macro macro.r01 4206222854-2358
lib_macro macro.lst 1731870082-76136
lib_macro lib_macro.messages 189059987-515
lib_lines lines.r01 3739772569-91
lib_lines lines.lst 2369881259-24270
lib_lines lib_lines.messages 3673667921-634
numbers numbers.r01 2010756872-500
numbers numbers.lst 3270994627-16420
numbers numbers.messages 3828400303-2661
numbers_ok numbers.r01 3160619793-431
numbers_ok numbers.lst 997574651-8985
numbers_ok numbers_ok.messages 2222235880-654
includes includes.r01 3611828213-68
includes includes.lst 3213480114-2372
includes includes.messages 2427166396-379'
if [ "$sums" != "$expected
" ]; then
  echo "FAIL: outputs changed (case, file, cksum-size):"
  printf '%s\n' "$expected" > expected.txt
  printf '%s' "$sums" > actual.txt
  diff expected.txt actual.txt
  exit 1
fi
