#!/bin/bash
# The object road of a data module: the compiler's object, linked with a
# run-time module, gives the same image as its assembler output assembled
# by qelz80 and linked the same way.
set -u
bin="$Z80_BUILD/bin"
for tool in ucxz80 qelz80 tovik; do [ -x "$bin/$tool" ] || { echo "no $bin/$tool"; exit 77; }; done
xcl="$(cd "$(dirname "$0")/../.." && pwd)/examples/ucxz80/lnkz80.xcl"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The run-time model symbols the modules of the large and banked models
# need; a program module, so that it is linked whether or not a module
# refers to them.
printf '\tNAME\trt\n\tPUBLIC\t?CLZ80L_4_06_L00,?CLZ80B_4_06_L00\n\tRSEG\tRCODE\n?CLZ80L_4_06_L00:\n?CLZ80B_4_06_L00:\n\tDEFB\t0C3H\n\tDEFW\t0\n\tEND\n' > rt.s01
"$bin/qelz80" rt.s01 > rt.out || fail "rt.s01 does not assemble: $(cat rt.out)"

road() {
  local source=$1
  shift
  rm -rf c a && mkdir c a
  printf '%b' "$source" > c/p.c
  (cd c && SOURCE_DATE_EPOCH=1709596800 TZ=UTC "$bin/ucxz80" -S "$@" -a p.s01 p.c) || { fail "'$source' $*: compile"; return; }
  (cd c && "$bin/tovik" -f "$xcl" p.r01 ../rt.r01 -Fraw-binary -o c.bin > link.out) ||
    { fail "'$source' $*: link of the compiler's object: $(cat c/link.out)"; return; }
  grep -q 'Error\[\|Warning\[' c/link.out && fail "'$source' $*: link diagnostics: $(cat c/link.out)"
  cp c/p.s01 a/
  (cd a && "$bin/qelz80" p.s01 > asm.out) || { fail "'$source' $*: qelz80 of p.s01: $(cat a/asm.out)"; return; }
  (cd a && "$bin/tovik" -f "$xcl" p.r01 ../rt.r01 -Fraw-binary -o a.bin > link.out) ||
    { fail "'$source' $*: link of the assembled object: $(cat a/link.out)"; return; }
  cmp -s a/a.bin c/c.bin || fail "'$source' $*: the images differ"
  [ -s c/c.bin ] || fail "'$source' $*: empty image"
}

road 'int x;\n'
road 'int x; static char buffer[300]; long l;\n'
road 'int x; const int c; char big[2];\n'
road 'int x;\n' -b
road 'int x;\n' -mb
road 'int x; int y=5; char s[]="ab"; long t[3]={1,2}; static int *p=&x;\n'
road 'int x; int y=5; char s[]="ab";\n' -mb

# Interrupt functions' vector entries: INTVEC holds the address of a at
# vector 0, six reserved bytes, and the address of b at vector 8. The
# reserved bytes are a gap the raw image pads (tovik warns of it), so the
# two links are compared here rather than through road.
road 'interrupt [0] void a(void){}\ninterrupt [2] void b(void){}\n' -e
rm -rf c a && mkdir c a
printf 'interrupt [0] void a(void){}\ninterrupt [8] void b(void){}\n' > c/p.c
(cd c && "$bin/ucxz80" -S -e -a p.s01 p.c && "$bin/tovik" -f "$xcl" p.r01 ../rt.r01 -Fraw-binary -o c.bin > link.out) ||
  fail "interrupt vectors: compile and link"
cp c/p.s01 a/
(cd a && "$bin/qelz80" p.s01 > asm.out && "$bin/tovik" -f "$xcl" p.r01 ../rt.r01 -Fraw-binary -o a.bin > link.out) ||
  fail "interrupt vectors: assembled road"
intvec=$(od -An -tx1 -v c/c.bin | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
[ "$intvec" = "c3 00 00 f5 f1 fb ed 4d f5 f1 fb ed 4d 03 00 00 00 00 00 00 00 08 00" ] ||
  fail "interrupt vectors: image '$intvec'"
cmp -s a/a.bin c/c.bin || fail "interrupt vectors: the images differ"

# A failed compile leaves neither output.
rm -rf c && mkdir c && printf 'int x; int x;\n' > c/p.c
(cd c && "$bin/ucxz80" -S -a p.s01 p.c > out) && fail "a redefinition compiled"
[ -e c/p.r01 ] || [ -e c/p.s01 ] && fail "a failed compile left an output"

[ "$failures" = 0 ] && echo "all object roads passed"
exit $((failures > 0))
