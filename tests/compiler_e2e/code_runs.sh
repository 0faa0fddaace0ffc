#!/bin/bash
# End-to-end runs of the console compiler on small functions: the lines of
# calls, comparisons, additions and switches in the assembler output.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
qelz80="$Z80_BUILD/bin/qelz80"
[ -x "$qelz80" ] || { echo "FAIL: no $qelz80"; exit 1; }

# compile 'SOURCE' [OPTIONS...]: compiles t.c with "-a t"; the function
# lines of t.s01 (no comments, no label lines) are in $lines.
compile() {
  printf '%s\n' "$1" > t.c
  shift
  rm -f t.s01 t.r01
  out=$("$ucxz80" t.c -a t "$@" 2>&1)
  status=$?
  lines=$(grep -v '^\s*;' t.s01 2>/dev/null)
}

# assembles WHAT: t.s01 assembles, each of its labels defined once.
assembles() {
  "$qelz80" t.s01 > qelz80.out 2>&1 || fail "$1: t.s01 does not assemble: $(grep -i error qelz80.out | head -3)"
}

# in_order WHAT LINE...: each line occurs in $lines, after the one before.
in_order() {
  local what=$1 rest
  shift
  rest=$lines
  for want in "$@"; do
    if [[ "$rest" != *"$want"* ]]; then
      fail "$what: no '$want' in order in: $lines"
      return
    fi
    rest=${rest#*"$want"}
  done
}

# lacks WHAT TEXT: TEXT is nowhere in $lines.
lacks() { [[ "$lines" != *"$2"* ]] || fail "$1: '$2' in: $lines"; }

tab=$'\t'

# Calls: the third argument pushed, the others in BC and DE, one POP AF.
compile 'int f(int,int,int); int g(void){return f(1,2,3);}'
in_order "f(1,2,3)" "${tab}PUSH${tab}HL" "${tab}LD${tab}BC,2" "${tab}LD${tab}DE,1" "${tab}CALL${tab}f" "${tab}POP${tab}AF"
compile 'int (*fp)(void); int h(void){return fp();}'
in_order "call through a pointer" "${tab}CALL${tab}?CALL_IND_L09"

# Tail calls: a jump at -z9 only.
compile 'void k(void); void w(void){k();}'
in_order "call at the end" "${tab}CALL${tab}k" "${tab}RET"
compile 'void k(void); void w(void){k();}' -z9
in_order "tail call" "${tab}JP${tab}k"
lacks "tail call" "${tab}RET"

# A global changed by a call is read again after it.
compile 'int g; void s(void); int r(void){int a=g; s(); return a+g;}'
in_order "global after a call" "${tab}CALL${tab}s" "(g)"

# Comparisons: the sign set before SBC when optimising for speed, the
# constant biased by 0x8000 in a free pair.
compile 'int lt(int a,int b){if(a<b)return 1;return 0;}' -s3
in_order "a<b -s3" "${tab}OR${tab}128" "${tab}SBC${tab}HL," "${tab}JP${tab}PO," "${tab}XOR${tab}H"
assembles "a<b -s3"
lacks "a<b -s3" "${tab}CALL"
compile 'int lt(int a,int b){if(a<b)return 1;return 0;}'
in_order "a<b" "${tab}CALL${tab}?SS_CMP_L02"
# The biased constant goes into BC or DE, whichever is free.
compile 'int lt(int a,int b){if(a<5)return 1;return 0;}' -s3
in_order "a<5 -s3" ",32773" "${tab}XOR${tab}H" "${tab}SBC${tab}HL,"
pair=$(grep -o $'\tLD\t[A-Z][A-Z],32773' <<<"$lines" | cut -c5-6)
in_order "a<5 -s3" "${tab}SBC${tab}HL,${pair:-?}"
compile 'unsigned lt(unsigned a,unsigned b){if(a<b)return 1;return 0;}'
in_order "unsigned a<b" "${tab}AND${tab}A" "${tab}SBC${tab}HL,"
compile 'long z(long a){if(a==0)return 1;return 0;}'
in_order "long == 0" "${tab}OR${tab}D" "${tab}OR${tab}C" "${tab}OR${tab}B"
compile 'long l(long a,long b){if(a<b)return 1;return 0;}'
in_order "long <" "${tab}PUSH${tab}HL" "${tab}PUSH${tab}HL" "${tab}CALL${tab}?SL_CMP_L03"
assembles "long <"

# Addition and subtraction.
compile 'int inc(int i){return i+1;}'
in_order "i+1" "${tab}INC${tab}HL"
lacks "i+1" "${tab}ADD"
compile 'extern char table[]; char *p(void){return table+6;}'
in_order "table+6" "${tab}LD${tab}HL,table+6"
compile 'int m5(int i){return i-5;}'
in_order "i-5" "65531" "${tab}ADD${tab}HL,"
lacks "i-5" "${tab}SBC"
compile 'long s(long a,long b){return a+b;}'
in_order "long +" "${tab}ADD${tab}HL,BC" "${tab}EX${tab}DE,HL" "${tab}ADC${tab}HL,BC"

# Switches in the front end's three forms.
src='int s(int x){switch(x){'
for i in $(seq 0 39); do src="$src case $i: return $((i * 3 + 1));"; done
compile "$src } return 0;}"
in_order "dense table" "${tab}CALL${tab}?S_S_SWITCH_L06" "${tab}DEFW${tab}0" "${tab}DEFW${tab}40"
assembles "dense table"
table=${lines#*${tab}DEFW${tab}40}
words=$(printf '%s\n' "$table" | grep -c "^${tab}DEFW${tab}?")
[ "$words" = 41 ] || fail "dense table: $words label words, not 41"
src='int s(int x){switch(x){'
for i in 0 100 200 300 400 500 600 700 800 900; do src="$src case $i: return $((i + 7));"; done
compile "$src } return 0;}"
in_order "value table" "${tab}CALL${tab}?S_V_SWITCH_L06" "${tab}DEFW${tab}10" "${tab}DEFW${tab}0" "${tab}DEFW${tab}100" \
  "${tab}DEFW${tab}500" "${tab}DEFW${tab}900" "${tab}DEFW${tab}?"
assembles "value table"
table=${lines#*${tab}DEFW${tab}900}
words=$(printf '%s\n' "$table" | grep -c "^${tab}DEFW${tab}?")
[ "$words" = 11 ] || fail "value table: $words label words, not 11"
compile 'int s(int x){switch(x){case 1: return 5; case 100: return 7;} return 0;}'
lacks "test chain" "SWITCH"
in_order "test chain" "${tab}XOR${tab}E" "${tab}OR${tab}D"
assembles "test chain"

# printf without a prototype: error 154, the code still made, no object.
compile 'int q(void){printf("x");return 0;}'
[ "$status" = 2 ] || fail "printf: exit status $status, not 2"
[[ "$out" == *"You must #include <stdio.h> if you call printf/scanf"* ]] || fail "printf: $out"
[ ! -e t.r01 ] || fail "printf: t.r01 written"

[ "$failures" = 0 ] || exit 1
echo "all passed"
