#!/bin/bash
# End-to-end runs of the compiled operators: multiplication, division and
# remainder, shifts, the single-bit test and conversions, read from the
# assembler text of one-function modules.
. "$(dirname "$0")/../compiler/compiler_cases.sh"

# code SOURCE OPTIONS...: the instruction lines of t.s01 for the source.
code() {
  printf '%s\n' "$1" > t.c
  shift
  rm -f t.s01 t.r01
  "$ucxz80" t.c -a t "$@" >/dev/null 2>&1 || { fail "ucxz80 $* exit $?"; return; }
  grep -v $'^\t\\(NAME\\|RSEG\\|PUBLIC\\|EXTERN\\|END\\)' t.s01
}
has() { grep -qF -- "$2" <<<"$1" || fail "$3: no '$2'"; }
lacks() { grep -qF -- "$2" <<<"$1" && fail "$3: has '$2'"; }
count() { [ "$(grep -cF -- "$2" <<<"$1")" = "$3" ] || fail "$4: not $3 times '$2'"; }

m10='int m10(int i){return i*10;}'
out=$(code "$m10" -z5)
lacks "$out" "?S_MUL_L02" "i*10 at -z5"
count "$out" $'\tADD\tHL,HL' 3 "i*10 at -z5"
grep -qE $'\tADD\tHL,(BC|DE)' <<<"$out" || fail "i*10 at -z5: no ADD HL,BC or DE"
has "$(code "$m10" -z4)" $'\tCALL\t?S_MUL_L02' "i*10 at -z4"

for o in -z3 -z9 -s9; do
  has "$(code 'int d8(int i){return i/8;}' "$o")" $'\tCALL\t?SS_DIV_L02' "i/8 at $o"
done
has "$(code 'unsigned r3(unsigned u){return u%3;}')" $'\tCALL\t?US_MOD_L02' "u%3"

cm='char cm(char a,char b){return a*b;}'
has "$(code "$cm")" $'\tCALL\t?C_MUL_L01' "a*b on the Z80"
out=$(code "$cm" -v1)
has "$out" $'\tMLT\t' "a*b on the HD64180"
lacks "$out" "CALL	?C_MUL" "a*b on the HD64180"

out=$(code 'unsigned s8(unsigned x){return x<<8;}')
grep -qE $'\tLD\t[HDB],[LEC]' <<<"$out" || fail "x<<8: no byte move"
grep -qE $'\tLD\t[LEC],0' <<<"$out" || fail "x<<8: no zero low byte"
grep -qE $'\t(ADD\tHL,HL|SLA|RL|CALL\t\\?S_LSH)' <<<"$out" && fail "x<<8: shifts"
has "$(code 'int a8(int s){return s>>8;}')" $'\tCALL\t?SS_RSH_L02' "s>>8"

bit='int b(int i){if(i&0x0400)return 1;return 0;}'
has "$(code "$bit" -z5)" $'\tBIT\t2,' "i&0x0400 at -z5"
lacks "$(code "$bit" -z4)" $'\tBIT\t' "i&0x0400 at -z4"

out=$(code 'int w(signed char c){return c;}')
grep -A1 -F $'\tRLCA' <<<"$out" | grep -qF $'\tSBC\tA,A' || fail "(int) of a signed char: no RLCA; SBC A,A"
pc=$(code 'char *pc(int *p){return (char*)p;}' | grep $'^\t' | grep -v ':$')
pp=$(code 'char *pp(char *p){return p;}' | grep $'^\t' | grep -v ':$')
[ "$pc" = "$pp" ] || fail "a pointer cast emits code"

# Two products in the same registers: the first is pushed aside while the
# second is computed, and both routines are called.
out=$(code 'int a,b; int f(void){return a*3+b*5;}')
count "$out" $'\tCALL\t?S_MUL_L02' 2 "a*3+b*5"
has "$out" $'\tPUSH\tDE' "a*3+b*5"
for src in 'int f(int x,int y){return x/y+x%y;}' 'int f(int x,int y){return (x<<2)+(y<<3);}' \
    'long f(long *p){return (*p)--;}' 'int f(int i){i++; return i;}'; do
  code "$src" >/dev/null
done

# Built-in functions, called without a declaration: expanded in line.
out=$(code 'void cp(char*d,char*s){memcpy(d,s,10);}')
has "$out" $'\tLD\tBC,10' "memcpy(d,s,10)"
has "$out" $'\tLDIR' "memcpy(d,s,10)"
lacks "$out" $'\tOR\tB' "memcpy(d,s,10)"
lacks "$out" "CALL	memcpy" "memcpy(d,s,10)"
out=$(code $'void *memcpy(void *d, const void *s, unsigned n);\nchar *cv(char*d,char*s,int n){return memcpy(d,s,n);}')
has "$out" $'\tOR\tB' "memcpy with a variable count"
has "$out" $'\tLDIR' "memcpy with a variable count"
grep -A1 -F $'\tPUSH\tDE' <<<"$out" | grep -qF $'\tLDIR' || fail "memcpy with a variable count: DE not kept over LDIR"
has "$(code 'void op(void){_opc(0xED);}')" $'\tDEFB\t237' "_opc(0xED)"
out=$(code 'unsigned char in(void){return input8(0x12);}')
has "$out" $'\tIN\tA,(18)' "input8(0x12)"
lacks "$out" "CALL" "input8(0x12)"
# Called as an int, as without a declaration: the byte read, then widened.
out=$(code 'int iw(void){return input8(0x12);}')
grep -A2 -F $'\tIN\tA,(18)' <<<"$out" | grep -qF $'\tLD\tH,0' || fail "input8 as an int: $out"
has "$(code 'void z(void){sleep();}')" $'\tCALL\tsleep' "sleep() on the Z80"
out=$(code 'void z(void){sleep();}' -v1)
has "$out" $'\tSLP' "sleep() on the HD64180"
lacks "$out" "CALL" "sleep() on the HD64180"
# A function of the same name that the program declares itself stays a call
# when a pragma says so.
out=$(code $'#pragma function=intrinsic(1)\n#pragma function=intrinsic(3)\nvoid cp(char*d,char*s){memcpy(d,s,10);}')
has "$out" $'\tCALL\tmemcpy' "memcpy under intrinsic(3) without speed"

# The bytes of the port read, linked alone to a raw image (the model symbol
# defined without a byte).
bin="$Z80_BUILD/bin"
printf '\tNAME\trt\n\tPUBLIC\t?CLZ80L_4_06_L00\n\tRSEG\tRCODE\n?CLZ80L_4_06_L00:\n\tEND\n' > rt.s01
"$bin/qelz80" rt.s01 >/dev/null || fail "rt.s01 does not assemble"
printf 'unsigned char in(void){return input8(0x12);}\n' > t.c
"$ucxz80" t.c >/dev/null 2>&1 || fail "input8: object"
"$bin/tovik" -f "$Z80_BUILD/ucxz80/lnkz80.xcl" t.r01 rt.r01 -Fraw-binary -o t.bin >/dev/null || fail "input8: link"
od -An -tx1 -v t.bin | tr -s ' \n' ' ' | grep -q ' db 12 ' || fail "input8: no DB 12 in $(od -An -tx1 t.bin)"

# A port that is not constant on the HD64180: error 154, the compile goes on
# to its summary, exit 2 and no object.
printf 'unsigned char ip(unsigned char p){return input8(p);}\n' > t.c
rm -f t.r01
out=$("$ucxz80" t.c -v1 2>&1)
status=$?
[ $status = 2 ] || fail "input8(p) -v1: exit $status, not 2"
grep -qF "Z80/64180 specific: 'Constant argument required'" <<<"$out" || fail "input8(p) -v1: $out"
grep -qxF "Errors: 1" <<<"$out" || fail "input8(p) -v1: no summary"
[ ! -e t.r01 ] || fail "input8(p) -v1: t.r01 written"

echo "$failures failed"
[ "$failures" = 0 ]
