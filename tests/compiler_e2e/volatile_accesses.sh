#!/bin/bash
# Volatile objects are read and written as often as the source says, at
# every level: in each case the function's code names the object in as
# many instructions as the source has accesses (each case is straight code
# whose every access is one instruction or one address load).
. "$(dirname "$0")/../compiler/compiler_cases.sh"
levels="-s0 -s3 -s6 -s7 -s8 -s9 -z0 -z3 -z6 -z7 -z8 -z9 -s9_-ua -z9_-ua -s9_-uu -z9_-d -s9_-ur -s9_-mb -s9_-v1 -z9_-v1 -s9_-v1_-ua"
declarations='struct f { unsigned a : 5; unsigned b : 7; } rec;
struct f * volatile vp;
struct f * volatile ptrs[2];
volatile int va[4];
volatile unsigned char vb[4];
volatile unsigned char vc;
volatile int g;
volatile long gl;
volatile struct f vs;
struct device { volatile unsigned char c; volatile int w; unsigned char plain; } regs;
struct devices { struct device unit[2]; } outer;
volatile unsigned char *vq;
volatile int *vi;
struct f * volatile *pp;
volatile struct f *vsp;
struct device **dpp;
int *ip;
volatile int *fr(void);
struct hwr { volatile unsigned d : 4; unsigned e : 4; } hw;
struct plain { int w; unsigned char c; long l; int arr[2]; };
volatile struct plain *vpl;
volatile long *vl;
volatile float *vfl;
long d;
int x;'

# accesses 'BODY' OBJECT COUNT: f's code names OBJECT in COUNT lines at
# every level.
accesses() {
  counted "$1" "\\b$2\\b" "$3" "$2 named"
}

# counted 'BODY' PATTERN COUNT WHAT: f's code has COUNT instruction lines
# matching PATTERN at every level.
counted() {
  local body=$1 pattern=$2 count=$3 what=$4 level got
  printf '%s\nvoid f(int i) { %s }\n' "$declarations" "$body" > t.c
  for level in $levels; do
    rm -f t.s01
    out=$("$ucxz80" -S ${level//_/ } t.c -a t.s01 2>&1) || { fail "'$body' ${level//_/ }: $out"; continue; }
    got=$(sed -n '/^f:/,$p' t.s01 | grep -v '^\s*;' | grep -cP "^\t\S+\t.*$pattern")
    [ "$got" = "$count" ] || fail "'$body' ${level//_/ }: $what $got times, not $count"
  done
}

# A bit-field divided in a wider type reads a volatile pointer once, as
# the other compound assignments do.
accesses 'vp->a /= d;' vp 1
accesses 'vp->b %= 7L;' vp 1
accesses 'vp->a += 3;' vp 1
accesses 'ptrs[1]->b %= d;' ptrs 1
accesses 'ptrs[i]->a /= d;' ptrs 1
# The elements of a volatile array are read each time.
accesses 'x = va[1] + va[1];' va 2
accesses 'x = vb[i] + vb[i];' vb 2
accesses 'x = va[i]; x += va[i];' va 2
accesses 'vb[1] ^= 3;' vb 2
# Scalars: each read and each write.
accesses 'vc = 1; vc = 2;' vc 2
accesses 'x = gl + gl;' gl 2
accesses 'g += 5;' g 2
accesses 'vs.a += 3;' vs 2

# kept 'BODY': compiles without a message at every level (a read dropped
# as a dummy statement gives Warning[39]).
kept() {
  local level
  printf '%s\nvoid f(int i) { %s }\n' "$declarations" "$1" > t.c
  for level in $levels; do
    out=$("$ucxz80" -S ${level//_/ } t.c -a t.s01 2>&1) || fail "'$1' ${level//_/ }: $out"
  done
}

# absent 'BODY' 'REGEX': no line of f's code matches REGEX at any level.
absent() {
  local level
  printf '%s\nvoid f(int i) { %s }\n' "$declarations" "$1" > t.c
  for level in $levels; do
    out=$("$ucxz80" -S ${level//_/ } t.c -a t.s01 2>&1) || { fail "'$1' ${level//_/ }: $out"; continue; }
    sed -n '/^f:/,$p' t.s01 | grep -v '^\s*;' | grep -qP "$2" && fail "'$1' ${level//_/ }: code has $2"
  done
}

# A volatile object added to itself is read twice and the two values
# are added (not the second one doubled).
absent 'x = g + g;' '\t(ADD\tHL,HL|SLA\t|RL\t)'
absent 'volatile int t = i; x = t + t;' '\t(ADD\tHL,HL|SLA\t|RL\t)'
accesses 'x = g + g + g;' g 3

# A volatile word changed in place has both its bytes read and written,
# not the high byte on a carry only.
absent 'va[i] += 5;' '\tJR\t'
absent 'va[i]++;' '\tJR\t'
absent 'volatile int t = i; t++; x = t;' '\tJR\t'
accesses 'g |= 0x100;' g 4
accesses 'g &= 0xFF7F;' g 4
accesses 'vc &= 0;' vc 2

# The volatile members of a structure, also in an array in another one.
accesses 'x = regs.c + regs.c;' regs 2
accesses '(void)regs.w;' regs 1
accesses 'x = outer.unit[1].c + outer.unit[1].c;' outer 2

# A read whose value is dropped is still made.
accesses 'g;' g 1
accesses '(void)g;' g 1
accesses 'vc; vc;' vc 2
accesses '(void)gl;' gl 2
accesses '(void)vb[2];' vb 1
accesses 'va[i];' va 1
kept 'volatile int t = i; t; (void)t; x = t;'
# Memory at a constant address, as a device's register is reached.
accesses '*(volatile unsigned char *)0x4000;' 16384 1
accesses 'x = *(volatile int *)0x4000; x = *(volatile int *)0x4000;' 16384 2
accesses 'x = *(unsigned char *)0x4000 + *(unsigned char *)0x4000;' 16384 2

# through 'BODY' COUNT: f's code reads or writes memory through a pointer
# register (HL, DE, BC, IX, IY) in COUNT instructions at every level: one
# for each byte the source reads or writes through a pointer.
through() {
  counted "$1" '\((HL|DE|BC|IX|IY)[-+)]' "$2" "accesses through a pointer:"
}

# An object reached through a pointer to volatile is read however its
# value is used.
through '*vq;' 1
through '(void)*vq;' 1
through '(void)vq[i];' 1
through '(void)*vi;' 2
kept '(void)*vi; *vq; (void)vq[2];'
# Two reads through a pointer to volatile are two reads, also at the
# levels that find common values.
through 'x = *vq + *vq;' 2
through 'x = *vi + *vi;' 4
through 'x = vq[i] + vq[i];' 2
through 'x = *vq; x += *vq;' 2
through 'x = *vq; *vq; x = *vq;' 3
through 'x = (*pp)->b + (*pp)->b;' 8
# A long or float read for nothing through a pointer to volatile: all
# four bytes are read.
through '(void)*vl;' 4
through '*vfl;' 4
through '(void)vl[i];' 4
# The plain members of a structure reached through a pointer to volatile
# are volatile too: each read is made, also for nothing.
through 'x = vpl->c + vpl->c;' 2
through 'x = vpl->arr[x] + vpl->arr[x];' 4
through 'x = vpl->arr[1] + vpl->arr[1];' 4
through 'x = (*vpl).c + (*vpl).c;' 2
through 'vpl->c; (void)vpl->w;' 3
through '(void)vpl->l;' 4
kept 'vpl->c; (void)vpl->arr[1]; (*vpl).w;'
# A word reached through a pointer to volatile and changed in place has
# both its bytes read and written.
absent '*vi += 5;' '\tJR\t'
absent 'vi[i]++;' '\tJR\t'
through '*vi |= 0x100;' 4
through '*vi += 0x200;' 4
through '*vq &= 1;' 2
through '*vq &= 0;' 2
through 'vi[i] &= 0;' 4
through '*vq += 0;' 2
# Each store through a pointer to volatile is made.
through '*vq = 1; *vq = 2;' 2
through '*vi = 5; *vi = 5;' 4
# A bit-field reached through a volatile pointer read through a pointer:
# the pointer is read once.
accesses '(*pp)->a /= d;' pp 1
accesses '(*pp)->b %= 7L;' pp 1
accesses 'pp[i]->a /= d;' pp 1
# A bit-field reached through a pointer to volatile: its unit is read
# each time, also for nothing.
through 'x = vsp->a + vsp->a;' 2
through 'x = vsp->b; x += vsp->b;' 4
through '(void)vsp->b;' 2
kept '(void)vsp->b; vsp->a;'
# A word changed in place through a pointer to volatile that no variable
# holds (read from memory, a cast, a call's result) is read and written
# whole.
absent '(*dpp)->w += 5;' '\tJR\t'
absent '*(volatile int *)ip += 5;' '\tJR\t'
absent '*fr() += 5;' '\tJR\t'
absent '(*dpp)->w++;' '\tJR\t'
through '(*dpp)->w |= 0x100;' 6
through '*(volatile int *)ip |= 0x100;' 4
through '*fr() += 0x200;' 4
through '*(volatile int *)ip &= 0;' 4
# A bit-field member declared volatile is read each time.
accesses 'x = hw.d + hw.d;' hw 2
accesses '(void)hw.d;' hw 1
kept '(void)hw.d; hw.d;'

[ "$failures" = 0 ] && echo "volatile accesses: every case passed"
exit $((failures > 0))
