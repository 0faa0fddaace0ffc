#!/bin/bash
# Compound assignments and bit-fields end to end: the lines the compiler
# gives for the in-place forms, the long-field refusal, and a program of
# compound assignments on every kind of object and on fields, run in the
# simulator at three levels on the four boards, which checks each result
# itself and prints a letter for each check that holds.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done
export SOURCE_DATE_EPOCH=1709596800 TZ=UTC
tab=$'\t'

# compile 'SOURCE' OPTIONS...: the code lines of t.s01 in $lines.
compile() {
  printf '%s\n' "$1" > t.c
  shift
  rm -f t.s01 t.r01
  out=$("$ucxz80" -z5 t.c -a t "$@" 2>&1)
  status=$?
  lines=$(grep -v '^\s*;' t.s01 2>/dev/null)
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
lacks() { [[ "$lines" != *"$2"* ]] || fail "$1: '$2' in: $lines"; }
count() { [ "$(grep -cF -- "$2" <<<"$lines")" = "$3" ] || fail "$1: not $3 times '$2' in: $lines"; }

# In place, the value not used: single bits, a carry into the high byte.
compile 'void a(unsigned char *p){*p &= 0xFE;}'
in_order "*p &= 0xFE" "${tab}RES${tab}0,(HL)"
lacks "*p &= 0xFE" "${tab}LD${tab}A,(HL)"
compile 'void o(unsigned *q){*q |= 0x8000;}'
in_order "*q |= 0x8000" "${tab}INC${tab}HL" "${tab}SET${tab}7,(HL)"
compile 'void ad(int *q){*q += 5;}'
in_order "*q += 5" "${tab}LD${tab}A,(HL)" "${tab}ADD${tab}A,5" "${tab}LD${tab}(HL),A" "NC," "${tab}INC${tab}HL" \
  "${tab}INC${tab}(HL)"
compile 'int y(int *q,int v){return *q += v;}'
in_order "return *q += v" "${tab}ADC${tab}A,B" "${tab}DEC${tab}HL" "${tab}LD${tab}L,(HL)" "${tab}LD${tab}H,A"
compile 'int g; void gi(int i){g += i;}'
in_order "g += i" "${tab}LD${tab}HL,(g)" "${tab}ADD${tab}HL,DE" "${tab}LD${tab}(g),HL"
# Long and float objects through their routines (l, a register's name, in
# back-quotes).
compile 'long l; void lo(long m){l |= m;}'
in_order "l |= m" "${tab}LD${tab}HL,\`l\`" "${tab}CALL${tab}?L_ORASG_L03"
compile 'float f; void fm(float g){f *= g;}'
in_order "f *= g" "${tab}CALL${tab}?F_MULASG_L04"

# A byte product on the HD64180 by MLT, through the library on the Z80.
compile 'void m(unsigned char *c, unsigned char d){*c *= d;}' -v1
in_order "*c *= d on the HD64180" "${tab}MLT${tab}BC" "${tab}LD${tab}(HL),C"
lacks "*c *= d on the HD64180" "?C_MUL"
compile 'void m(unsigned char *c, unsigned char d){*c *= d;}'
in_order "*c *= d on the Z80" "${tab}CALL${tab}?C_MULASG_L01"
compile 'void s(unsigned char *c){*c <<= 3;}'
in_order "*c <<= 3" "${tab}LD${tab}B,3" "${tab}SLA${tab}(HL)" "${tab}DJNZ"

# Bit-fields.
compile 'struct s{unsigned f:1;}; int t(struct s *p){if(p->f)return 1;return 0;}'
count "if (p->f)" "${tab}BIT${tab}0," 1
compile 'struct s4{unsigned f:4;}; void c4(struct s4 *p){p->f &= 0xF7;}'
in_order "p->f &= 0xF7" "${tab}RES${tab}3,(HL)"
lacks "p->f &= 0xF7" "${tab}LD${tab}(HL),A"
compile 'struct b{int pad:2; int f:12;}; int ca(struct b *p,int v){return p->f += v;}'
in_order "return p->f += v" "${tab}CALL${tab}?BF_S_ADDASG_L10" "${tab}DEFB${tab}194" "${tab}DEFW${tab}16380"
compile 'struct c{unsigned pad:2; unsigned f:3;}; void a3(struct c *p){p->f += 1;}'
in_order "p->f += 1" "${tab}ADD${tab}A,4" "${tab}AND${tab}28" "${tab}AND${tab}227" "${tab}LD${tab}(HL),A"
compile 'struct o{unsigned pad:8; unsigned f:2;}; void o8(struct o *p){p->f |= 3;}'
in_order "p->f |= 3 at bit 8" "${tab}INC${tab}HL" "${tab}SET${tab}0,(HL)" "${tab}SET${tab}1,(HL)"
compile 'struct o{unsigned pad:7; unsigned f:2;}; void o7(struct o *p){p->f |= 3;}'
in_order "p->f |= 3 at bit 7" "${tab}CALL${tab}?BF_S_ORASG_L10" "${tab}DEFB${tab}7" "${tab}DEFW${tab}384"
compile 'struct r{int pad:5; int f:3;}; int rd(struct r *p){return p->f;}'
in_order "signed 3-bit field at 5" "${tab}RLCA" "${tab}RLCA" "${tab}RLCA" "${tab}AND${tab}7"
lacks "signed 3-bit field at 5" "${tab}RRCA"

# A long field is refused with a numbered diagnostic and no object.
compile 'struct L{long f:3;}; long g(struct L *p){return p->f;}'
[ "$status" -ge 2 ] || fail "long field: exit $status: $out"
grep -q 'Error\[' <<<"$out" || fail "long field: no error: $out"
[ ! -e t.r01 ] || fail "long field: object left behind"

# The program: each check that holds prints its letter, a failed one '-'.
cat > m.c <<'C'
int putchar(int c);
int g = 100;
int gp = 1234;
unsigned char uc = 100;
long l = 123456;
float f = 1.5, two = 2.0, one = 1.0, half = 0.5, three = 3.0, lo = 1.1, hi = 1.2;
struct S { unsigned a:3; int b:5; unsigned c:12; int d:4; } s;
struct C { unsigned x:2; unsigned y:3; int z:3; } cc;
volatile unsigned char port_like;
char k = 'K';
int n = 0;
void pass(void) { putchar('A' + n); n++; }
void bad(void) { putchar('-'); n++; }
int twice(int *p, int v) { return *p += v; }
void main(void) {
  int loc = 7, y;
  int *p = &gp;
  unsigned char *q = &uc;
  long *lp = &l;
  g += 5; g -= 10; g *= 3; g /= 7; g %= 7;
  if (g == 5) pass(); else bad();
  *p <<= 3; *p >>= 1; *p |= 0x8000; *p &= 0x80FF; *p ^= 0x0F0F;
  if (*p == (int)0x8F47) pass(); else bad();
  *q += 200; *q -= 7; *q *= 3; *q /= 5; *q %= 9; *q <<= 2; *q >>= 1;
  if (uc == 8) pass(); else bad();
  *lp += 100000; *lp -= 7; *lp *= 3; *lp /= 11; *lp %= 100000; *lp <<= 4; *lp >>= 2;
  *lp &= 0xFFFF0FL; *lp |= 0x1000000L; *lp ^= 0x55; l = -l; l = ~l;
  if (l == 17021012L) pass(); else bad();
  y = (loc += 3); loc *= y; loc -= 1;
  if (y == 10 && loc == 99) pass(); else bad();
  if (twice(&loc, 99) == 198 && loc == 198) pass(); else bad();
  f *= two; f += one; f -= half; f /= three;
  if (f > lo && f < hi) pass(); else bad();
  s.b = -3; y = s.b++;
  if (y + 100 == 97 && s.b + 100 == 98) pass(); else bad();
  y = ++s.b;
  if (y + 100 == 99 && s.b + 100 == 99) pass(); else bad();
  s.c = 0x123; s.d = -2; s.c <<= 9;
  if (s.c == 0x600 && s.d + 100 == 98 && s.b + 100 == 99) pass(); else bad();
  s.a = 3; s.a = -s.a;
  if (s.a == 5 && s.b + 100 == 99) pass(); else bad();
  cc.x = 1; cc.y = 7; cc.z = -3; cc.y /= 2; cc.z %= 2;
  if (cc.y == 3 && cc.z + 100 == 99 && cc.x == 1) pass(); else bad();
  s.c = 0xABC; s.c += 0x545; s.c >>= 4;
  if (s.c == 0x000 && s.d + 100 == 98) pass(); else bad();
  s.c = 0x7FF; s.c ^= 0x0F0; s.c |= 0x800;
  if (s.c == 0xF0F && s.a == 5) pass(); else bad();
  y = (s.b += 20);
  if (y + 100 == 87 && s.b + 100 == 87) pass(); else bad();
  *q = 0xB7; *q >>= 4; *q <<= 3; y = (*q >>= 4);
  if (uc == 5 && y == 5) pass(); else bad();
  *p = 0x1234; *p <<= 4; *p >>= 8; *p /= 5; y = (*p %= 4);
  if (gp == 3 && y == 3) pass(); else bad();
  putchar(10);
}
C
expected=ABCDEFGHIJKLMNOPQ
while read -r processor model board startup library; do
  [ "$model" = - ] && model=
  [ "$processor" = - ] && processor=
  for options in -z3 -z9 -s9; do
    rm -f m.r01 m.d01
    out=$("$ucxz80" $processor $model $options m.c 2>&1) || { fail "m.c $processor $model $options: $out"; continue; }
    "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" m.r01 "$lib/$library.r01" -rt -o m > link.out ||
      { fail "m.c $processor $model $options: link: $(cat link.out)"; continue; }
    run=$(timeout 60 "$bin/rimz80-run" m.d01 -BATCH stdout $processor 2>&1 </dev/null)
    [ "$run" = "$expected" ] || fail "m.c $processor $model $options: the program printed: $run"
  done
done <<'MODELS'
- - lnkz80 cstartup clz80l
- -mb lnkz80b cstartup clz80b
-v1 - lnk64 cstartup64 cl64180l
-v1 -mb lnk64b cstartup64 cl64180b
MODELS

echo "$failures failed"
[ "$failures" = 0 ]
