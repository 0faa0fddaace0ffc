#!/bin/bash
# Calls of __version_3 functions, which the compiler calls but does not
# define: the callees are written in assembler by that convention (first
# argument in L, HL or DE:HL, the second in E, DE, C, BC or BC:DE, the third
# in C or BC, the rest on the stack; the result in C, BC, BC:DE or, for a
# struct, its address in HL). A struct result goes to the area whose address
# is the first argument, in HL, and the declared arguments move up a place.
# The program runs in the simulator at several levels.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

cat > v3.s01 <<'S'
	NAME	v3
	PUBLIC	mk3,mkl3,sum3,get3
	RSEG	CODE
; struct s mk3(int a, char b): HL the area, DE a, C b.
mk3:
	PUSH	HL
	LD	(HL),E
	INC	HL
	LD	(HL),D
	INC	HL
	LD	(HL),7
	INC	HL
	LD	(HL),0
	INC	HL
	LD	(HL),C
	POP	HL
	RET
; struct s mkl3(long x, int y): HL the area, BC:DE x, y on the stack.
mkl3:
	PUSH	HL
	LD	(HL),E
	INC	HL
	LD	(HL),D
	INC	HL
	LD	(HL),C
	INC	HL
	LD	(HL),B
	INC	HL
	EX	DE,HL
	LD	HL,4
	ADD	HL,SP
	LD	A,(HL)
	LD	(DE),A
	POP	HL
	RET
; long sum3(long x, char c, int y): DE:HL x, C c, y on the stack; the
; result in BC:DE.
sum3:
	LD	B,0
	ADD	HL,BC
	JR	NC,sum3_low
	INC	DE
sum3_low:
	EX	DE,HL
	PUSH	HL
	LD	HL,4
	ADD	HL,SP
	LD	C,(HL)
	INC	HL
	LD	B,(HL)
	EX	DE,HL
	ADD	HL,BC
	EX	DE,HL
	POP	BC
	RET	NC
	INC	BC
	RET
; int get3(int a): a in HL, the result in BC.
get3:
	LD	B,H
	LD	C,L
	INC	BC
	RET
	END
S
"$bin/qelz80" v3.s01 > v3.out || { echo "FAIL: v3.s01 does not assemble: $(cat v3.out)"; exit 1; }

cat > c.c <<'C'
int putchar(int c);
struct s { int a; int c; char b; };
__version_3 struct s mk3(int a, char b);
__version_3 struct s mkl3(long x, int y);
__version_3 long sum3(long x, char c, int y);
__version_3 int get3(int a);
long l;
struct s g;
void hex(int v) {
  putchar("0123456789ABCDEF"[(v >> 12) & 15]);
  putchar("0123456789ABCDEF"[(v >> 8) & 15]);
  putchar("0123456789ABCDEF"[(v >> 4) & 15]);
  putchar("0123456789ABCDEF"[v & 15]);
  putchar(' ');
}
void main(void) {
  struct s t;
  t = mk3(0x1234, 'Q'); hex(t.a); hex(t.c); putchar(t.b);
  hex(mk3(0x4321, 'R').a);
  g = mkl3(0x56789ABCL, 'S'); hex(g.a); hex(g.c); putchar(g.b);
  l = sum3(0x1234FFF0L, 0x20, 0x100); hex(l >> 16); hex(l);
  hex(get3(0x0FFF));
  putchar(10);
}
C
want='1234 0007 Q4321 9ABC 5678 S1235 0110 1000 '
for options in -z3 -s3 -s9 -z9; do
  rm -f c.r01 c.d01
  out=$("$ucxz80" -e $options c.c 2>&1) || { fail "c.c $options: $out"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" c.r01 v3.r01 "$lib/clz80l.r01" -rt -o c > link.out ||
    { fail "c.c $options: link: $(cat link.out)"; continue; }
  run=$(timeout 60 "$bin/rimz80-run" c.d01 -BATCH stdout 2>&1 </dev/null)
  [ "$run" = "$want" ] || fail "c.c $options: the program printed '$run', not '$want'"
done

[ "$failures" = 0 ] && echo "all version-3 calls passed"
exit $((failures > 0))
