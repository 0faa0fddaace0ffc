#!/bin/bash
# Compiled functions end to end: the code lines of small functions in the
# assembler output, their bytes after a link to a raw image, the frames of
# each entry form, the model symbol, the user errors that leave no object,
# and programs of such functions run in the simulator.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done
export SOURCE_DATE_EPOCH=1709596800 TZ=UTC

# The model symbols and the routines the restart vectors reach (which a
# module compiled with -ur names), defined without a byte, so that the
# image starts with the function.
printf '\tNAME\trt\n\tPUBLIC\t?CLZ80L_4_06_L00,?CL64180B_4_06_L00,?ENT_PARM_L09,?ENT_AUTO_L09,?LEAVE_L09\n\tRSEG\tRCODE\n?CLZ80L_4_06_L00:\n?CL64180B_4_06_L00:\n?ENT_PARM_L09:\n?ENT_AUTO_L09:\n?LEAVE_L09:\n\tEND\n' > rt.s01
"$bin/qelz80" rt.s01 > rt.out || fail "rt.s01 does not assemble: $(cat rt.out)"

# compile 'SOURCE' OPTIONS...: t.c compiled with -a t; the code lines of
# the module (labels, directives and blank lines dropped) in $code.
compile() {
  printf '%b\n' "$1" > t.c
  shift
  rm -f t.r01 t.s01
  local out
  out=$("$ucxz80" "$@" t.c -a t 2>&1) || { fail "compile of $(cat t.c) $*: $out"; code=; return 1; }
  code=$(grep -P '^\t(?!(NAME|RSEG|PUBLIC|EXTERN|END|DEFS)\t?)' t.s01 | grep -vP '^\t(END)$')
}
# lines 'SOURCE' 'EXPECTED' OPTIONS...: the code lines are exactly EXPECTED.
lines() {
  local source=$1 expected=$2
  shift 2
  compile "$source" "$@" || return
  [ "$code" = "$(printf '%b' "$expected")" ] || fail "'$source' $*: code lines
$code
expected
$(printf '%b' "$expected")"
}
# bytes 'SOURCE' 'HEX' OPTIONS...: the image of the linked module.
bytes() {
  local source=$1 hex=$2
  shift 2
  compile "$source" "$@" || return
  "$bin/tovik" -f "$lib/lnkz80.xcl" t.r01 rt.r01 -Fraw-binary -o t.bin > link.out ||
    { fail "'$source': link: $(cat link.out)"; return; }
  local got
  got=$(od -An -tx1 -v t.bin | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
  [ "$got" = "$hex" ] || fail "'$source' $*: bytes '$got', expected '$hex'"
}

# Constant returns, by the result's size.
lines 'int f(void){return 0;}' '\tLD\tHL,0\n\tRET'
lines 'char c(void){return 0;}' '\tXOR\tA\n\tRET'
lines 'void v(void){}' '\tRET'
lines 'long l(void){return 0x12345678L;}' '\tLD\tBC,4660\n\tLD\tHL,22136\n\tRET'
bytes 'int f(void){return 0;}' '21 00 00 c9'
bytes 'char c(void){return 0;}' 'af c9'
bytes 'void v(void){}' 'c9'

# A byte of a word at a direct address names that byte of the variable:
# the high byte the OR leaves alone is known to be in A and not stored back.
lines 'int g; unsigned char u;\nvoid f(void){g = u | g;}' \
  '\tPUSH\tBC\n\tLD\tA,(u)\n\tLD\tC,A\n\tLD\tA,(g)\n\tOR\tC\n\tLD\t(g),A\n\tPOP\tBC\n\tRET' -s9

# A member of a member reached through a pointer is one offset from it,
# written with -> and with (*p). alike.
members='struct in { char c; int i; };\nstruct r { struct r *n; char k; struct in s; };\n'
lines "${members}void f(struct r *p){p->s.i = 5;}" '\tLD\tHL,4\n\tADD\tHL,DE\n\tLD\t(HL),5\n\tINC\tHL\n\tLD\t(HL),0\n\tRET' -s9
lines "${members}void f(struct r *p){(*p).s.i = 5;}" '\tLD\tHL,4\n\tADD\tHL,DE\n\tLD\t(HL),5\n\tINC\tHL\n\tLD\t(HL),0\n\tRET' -s9

# A volatile member at the start of a structure that is not volatile is
# read each time it is named, in a static and in a frame object.
volatile_member='struct d { volatile unsigned char r; unsigned char x; } d2;\n'
lines "${volatile_member}unsigned char t(void) { unsigned char a = d2.r; return a + d2.r; }" \
  '\tPUSH\tBC\n\tPUSH\tDE\n\tLD\tA,(d2)\n\tLD\tB,A\n\tLD\tA,(d2)\n\tADD\tA,B\n\tPOP\tDE\n\tPOP\tBC\n\tRET' -s9
# A structure with a volatile member is a volatile object as a whole: the
# store to its plain member stays too.
lines "${volatile_member}unsigned char u(void) { struct d l; l.x = 2; l.r = 1; return l.r + l.r; }" \
  '\tPUSH\tBC\n\tPUSH\tAF\n\tLD\tHL,1\n\tADD\tHL,SP\n\tLD\t(HL),2\n\tDEC\tHL\n\tLD\t(HL),1\n\tPUSH\tHL\n\tPOP\tBC\n\tLD\tA,(BC)\n\tADD\tA,(HL)\n\tPOP\tHL\n\tPOP\tBC\n\tRET' -s9

# The frames of one function with a parameter, by the entry form.
p='int p(int a){return a;}'
lines "$p" '\tCALL\t?ENT_PARM_DIRECT_L09\n\tLD\tL,E\n\tLD\tH,D\n\tJP\t?LEAVE_DIRECT_L09'
lines "$p" '\tRST\t8H\n\tLD\tL,E\n\tLD\tH,D\n\tRST\t20H' -ur
bytes "$p" 'cf 6b 62 e7' -ur
lines "$p" '\tPUSH\tIX\n\tLD\tIX,0\n\tADD\tIX,SP\n\tPUSH\tDE\n\tLD\tL,E\n\tLD\tH,D\n\tLD\tSP,IX\n\tPOP\tIX\n\tRET' -s3
# With two elements written and read, the entry routine stays the smaller
# of the two frame forms.
compile 'int q(int a){int x[4]; x[1]=a; x[3]=a; return x[1]+x[3];}' -z9
[ "$(head -2 <<<"$code")" = "$(printf '\tCALL\t?ENT_AUTO_DIRECT_L09\n\tDEFW\t-8')" ] ||
  fail "a size-optimised frame with a local begins: $code"

# Every object names the run-time model of its processor and memory model.
compile "$p"
grep -qx $'\tEXTERN\t?CLZ80L_4_06_L00' t.s01 || fail "no Z80 large model symbol: $(cat t.s01)"
compile "$p" -mb -v1
grep -qx $'\tEXTERN\t?CL64180B_4_06_L00' t.s01 || fail "no 64180 banked model symbol: $(cat t.s01)"

# Stores: a byte zero through A (the name c, a register of the assembler,
# in back-quotes), a 10-byte struct by LDIR.
lines 'char c; void s(void){c=0;}' '\tXOR\tA\n\tLD\t(`c`),A\n\tRET'
compile 'struct S{char b[10];} a,b; void f(void){a=b;}'
grep -A1 -x $'\tLD\tBC,10' <<<"$code" | grep -qx $'\tLDIR' || fail "no LD BC,10 and LDIR in: $code"

# refused 'SOURCE' TEXT OPTIONS...: exit 3 with the message, and no object.
refused() {
  local source=$1 text=$2
  shift 2
  printf '%b\n' "$source" > t.c
  rm -f t.r01 t.s01
  local out status
  out=$("$ucxz80" "$@" t.c -a t 2>&1)
  status=$?
  [ "$status" = 3 ] || fail "'$source' $*: exit $status, not 3: $out"
  [[ "$out" == *"$text"* ]] || fail "'$source' $*: no '$text' in: $out"
  [ ! -e t.r01 ] && [ ! -e t.s01 ] || fail "'$source' $*: output left behind"
}
refused '__version_3 int f(void){return 0;}' "Z80/64180 specific: 'Cannot create version 3 functions'" -e
refused '__really_non_banked int g(void){return 0;}' \
  "Z80/64180 specific: '__really_non_banked functions must be static'" -e
refused 'int f(void){char big[63489]; big[0]=1; return big[0];}' "Z80/64180 specific: 'Too large stack frame'"

# Programs of such functions, run in the simulator at each entry form and
# optimisation (at -s9 the frame goes through SP): parameters in registers
# and on the stack, results of every size, globals, pointers, locals in a
# frame, one beyond (IX+d) reach, longs stored through pointers and into
# frames, and struct copies. Each prints ABCDEFG.
cat > m.c <<'C'
int putchar(int c);
int g;
union { long l; int i[2]; } u;
union { char c[2]; int i; } w;
struct S { char b[10]; } s1 = {{'x', 'G'}}, s2;
int seven(void) { return 'F'; }
int id(int a) { return a; }
char second(char a, char b) { return b; }
void set(int v) { g = v; }
int frame(int a) { int x[3]; x[1] = a; return x[1]; }
long lid(int a, long b) { return b; }
long lfirst(long b, int a) { return b; }
void main(void) {
  set(id(65)); putchar(g);
  putchar(frame(66));
  w.i = 0; w.c[0] = second('X', 'C'); putchar(w.i);
  u.l = lid(1, 0x00440000L); putchar(u.i[1]);
  u.l = lfirst(0x45L, 1); putchar(u.i[0]);
  putchar(seven());
  s2 = s1; w.i = 0; w.c[0] = s2.b[1]; putchar(w.i);
  putchar(10);
}
C
cat > p.c <<'C'
int putchar(int c);
union { char c[2]; int i; } w;
int gi = 'A';
int *gp = &gi;
char gc = 'B';
long lv = 0x00460000L;
union { long l; int i[2]; } u;
int rd(int *p) { return *p; }
void wr(int *p, int v) { *p = v; }
char rdc(char *p) { return *p; }
int big(int a) { char pad[200]; int x; pad[0] = 1; x = a; return x; }
int two(int a, int b) { int l[2]; l[0] = a; l[1] = b; return l[1]; }
int third(int a, int b, int c) { return c; }
long lptr(long *p) { return *p; }
void main(void) {
  int loc;
  putchar(rd(gp));
  w.i = 0; w.c[0] = rdc(&gc); putchar(w.i);
  wr(&loc, 'C'); putchar(loc);
  putchar(big('D'));
  putchar(two('x', 'E'));
  u.l = lptr(&lv); putchar(u.i[1]);
  putchar(third(1, 2, 'G'));
  putchar(10);
}
C
cat > r.c <<'C'
int putchar(int c);
union { char c[2]; int i; } w;
union { long l; int i[2]; } u;
struct S { char b[10]; } s1 = {{'x', 'C'}}, s2;
volatile char vc = 'A';
long gl;
int arr[4] = {1, 2, 'F', 4};
char cc(char a) { char x; x = a; return x; }
long lloc(long a) { long x[2]; x[1] = a; return x[1]; }
void wl(long *p, long v) { *p = v; }
void scopy(struct S *d, struct S *s) { *d = *s; }
int byidx(int *p) { return p[2]; }
int after_long(int a, long b, int c) { return c; }
void main(void) {
  w.i = 0; w.c[0] = vc; putchar(w.i);
  w.i = 0; w.c[0] = cc('B'); putchar(w.i);
  scopy(&s2, &s1); w.i = 0; w.c[0] = s2.b[1]; putchar(w.i);
  u.l = lloc(0x00440000L); putchar(u.i[1]);
  wl(&gl, 0x00000045L); u.l = gl; putchar(u.i[0]);
  putchar(byidx(arr));
  putchar(after_long(1, 2L, 'G'));
  putchar(10);
}
C
# The large model and the banked one, where every call goes through the
# bank-switching routine, for the Z80 and the HD64180.
while read -r processor model board startup library; do
  [ "$model" = - ] && model=
  [ "$processor" = - ] && processor=
  model="$processor $model"
  for program in m p r; do
    for options in "" -s3 -s6 -s9 -z6 -z9 -ur; do
      rm -f $program.r01 $program.d01
      out=$("$ucxz80" $model $options $program.c 2>&1) || { fail "$program.c $model $options: $out"; continue; }
      "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" $program.r01 "$lib/$library.r01" -rt -o $program \
        > link.out || { fail "$program.c $model $options: link: $(cat link.out)"; continue; }
      run=$(timeout 60 "$bin/rimz80-run" $program.d01 -BATCH stdout $processor 2>&1 </dev/null)
      [ "$run" = "ABCDEFG" ] || fail "$program.c $model $options: the program printed: $run"
    done
  done
done <<'MODELS'
- - lnkz80 cstartup clz80l
- -mb lnkz80b cstartup clz80b
-v1 - lnk64 cstartup64 cl64180l
-v1 -mb lnk64b cstartup64 cl64180b
MODELS

[ "$failures" = 0 ] && echo "all function checks passed"
exit $((failures > 0))
