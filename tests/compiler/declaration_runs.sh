#!/bin/bash
# End-to-end runs of the console compiler on declarations: the -X
# explanations and the declaration diagnostics with their exit status.
. "$(dirname "$0")/compiler_cases.sh"

# explains SOURCE LINES...: the -X output holds the lines in this order.
explains() {
  local source=$1
  shift
  printf '%b' "$source" > x.c
  local got
  got=$("$ucxz80" -X x.c)
  local want
  want=$(printf '%s\n' "$@")
  case "$got" in
    *"$want"*) ;;
    *) fail "-X of '$source': got '$got'" ;;
  esac
}
explains 'static const int x[3];\n' 'Identifier: x' 'storage class: static' 'size: 6' '  xxx - array of 3' \
  '    const - int' ''
explains 'struct s *p;\n' '  xxx - xxx data pointer to' '    struct s ( undefined yet )'
explains 'enum {A=5};\n' 'storage class: enum const: 5'
explains 'struct {int b:3;} v;\n' '    offset: 0' '    Identifier: b' '    field: bit offset 0, width 3 type: int'
explains 'int a[2][3];\n' 'size: 12' '  xxx - array of 2' '    array of 3'

# diagnoses SOURCE STATUS TEXT [OPTIONS...]
diagnoses() {
  local source=$1 status=$2 text=$3
  shift 3
  printf '%b' "$source" > x.c
  local got rc
  got=$("$ucxz80" "$@" x.c)
  rc=$?
  [ "$rc" = "$status" ] || fail "'$source' $*: exit $rc, not $status"
  if [ -n "$text" ]; then
    case "$got" in *"$text"*) ;; *) fail "'$source' $*: no '$text' in '$got'" ;; esac
  else
    case "$got" in *Error\[*|*Warning\[*) fail "'$source' $*: unexpected '$got'" ;; esac
  fi
}
diagnoses 'int x; int x;\n' 2 "Error[58]: Identifier 'x' redefined"
diagnoses 'auto int y;\n' 2 'Error[54]: Invalid storage class'
diagnoses 'long long z;\n' 2 'Error[32]: Invalid declaration syntax'
diagnoses 'struct s{int i;}; struct s{int j;};\n' 2 "Error[36]: Tag identifier 's' redeclared"
diagnoses 'int g(int); int g(long);\n' 2 'Error[136]: Redeclaration error'
diagnoses 'struct{int a; int a;} v;\n' 2 "Error[41]: Member 'a' of \"struct\" or \"union\" redeclared"
diagnoses 'enum{big=70000};\n' 2 'Error[83]: "enum" constant(s) outside "int" or "unsigned int" range'
diagnoses 'extern int e; int e;\n' 0 ''
diagnoses 'int f(); int f(int x);\n' 0 ''
diagnoses 'int q(int a, int a);\n' 2 "Error[107]: Function parameter 'a' already declared"
diagnoses 'f(a) int a; int a; {}\n' 2 "Error[87]: Redeclared formal parameter: 'a'"
diagnoses 'f(a) int a; int c; {}\n' 2 "Error[108]: Function parameter 'c' declared but not found in header"
# One diagnostic for a bad member; the members after it are still read.
diagnoses 'struct {char c:3; int d;} v;\nint w;\n' 2 "Error[113]: ':' unexpected"$'\n'"Errors: 1"
diagnoses 'struct s const { int a; } v;\n' 2 'Error[0]: Invalid syntax'
diagnoses 'enum {A,} e;\nint w;\n' 2 "Error[49]: ',' expected"$'\n'"Errors: 1"
# Sizes live in signed 32-bit words: an array or a struct beyond them is
# one error 40, never a size that wrapped around.
for source in 'char a[65536][65537];' 'char a[4294967295u];' 'long a[0x20000000];' \
  'struct { char a[65535][32768]; char b[65535][32768]; char c[65535][32768]; } s;' \
  "int p$(printf '[2]%.0s' $(seq 40));"; do
  printf '%s\n' "$source" > x.c
  got=$("$ucxz80" -S x.c); rc=$?
  [ "$rc" = 2 ] || fail "'$source': exit $rc"
  [ "$(grep -c 'Error\[40\]: Array dimension outside of "unsigned int" bounds' <<< "$got")" = 1 ] ||
    fail "'$source': '$got'"
done
explains 'char a[0x7fffffff];\n' 'size: 2147483647'

# An undefined static function is one error however often it is called.
printf 'static int f(void);\nint g(void){ return f(); }\nint h(void){ return f(); }\n' > x.c
got=$("$ucxz80" -S x.c); rc=$?
[ "$rc" = 2 ] || fail "undefined static function: exit $rc"
case "$got" in *"Error[97]: Undefined \"static\" function 'f'"*) ;; *) fail "undefined static function: '$got'" ;; esac
[ "$(grep -c 'Error\[' <<< "$got")" = 1 ] || fail "error 97 more than once: '$got'"

# The 32,768th referenced extern ends the run; 65,534 functions are the
# most a module defines.
awk 'BEGIN { for (i = 0; i < 32768; i++) printf "extern int v%d;\n", i
             print "int g(void){ return 0"; for (i = 0; i < 32768; i++) printf "+v%d\n", i; print "; }" }' > x.c
got=$("$ucxz80" -S x.c); rc=$?
[ "$rc" = 3 ] || fail "32,768 externs: exit $rc"
case "$got" in *'Error[139]: Too many "extern" symbols declared (max is 32767).'*) ;; *) fail "32,768 externs: '$got'" ;; esac
awk 'BEGIN { for (i = 0; i < 65535; i++) printf "void f%d(void){}\n", i }' > x.c
got=$("$ucxz80" -S x.c); rc=$?
[ "$rc" = 2 ] || fail "65,535 functions: exit $rc"
case "$got" in *'Error[151]: Too many functions defined in a single module (max is 65534)'*) ;;
  *) fail "65,535 functions: '$got'" ;; esac
sed -i '$d' x.c
"$ucxz80" -S x.c > out || fail "65,534 functions: $(cat out)"

# Two interrupt functions on one vector, and an entry that runs into the
# next vector.
diagnoses 'interrupt [8] void a(void){}\ninterrupt [8] void b(void){}\n' 2 \
  'Error[143]: Too large, negative or overlapping "interrupt" [value]' -e
diagnoses 'interrupt [0] void a(void){}\ninterrupt [1] void b(void){}\n' 2 'Error[143]' -e
diagnoses 'interrupt [0] void a(void){}\ninterrupt [2] void b(void){}\n' 0 '' -e
diagnoses 'int g(int a, b);\n' 2 'Error[29]: Type specifier expected'
# A body whose only member was refused: the refusal alone, not an empty
# struct nor an object of unknown size after it.
diagnoses 'struct {float f:3;} s;\n' 2 "Error[113]: ':' unexpected"$'\n'"Errors: 1"
diagnoses 'x;\n' 1 'Warning[14]: Type specifier missing; assumed "int"' -g
diagnoses 'x;\n' 0 '' -g -w

# The symbol table of the list file: name order, type and class columns,
# a long name on a line of its own.
printf 'int pub; static int st; extern int ex;\nint n23456789012345678901234567890123456789;\n' > x.c
"$ucxz80" -S -l a.lst -x x.c || fail "-x run"
grep -q 'S Y M B O L - T A B L E' a.lst || fail "no symbol table title"
rows=$(grep -E '^(pub|st|ex|n234) ' a.lst | awk '{print $1}' | tr '\n' ' ')
[ "$rows" = "ex pub st " ] || fail "symbol rows in order: '$rows'"
grep -qE '^pub +int +public +1 *$' a.lst || fail "pub row"
grep -qE '^st +int +static +1 *$' a.lst || fail "st row"
grep -qE '^ex +int +extern +1 *$' a.lst || fail "ex row"
grep -A1 -E '^n23456789012345678901234567890123456789$' a.lst | tail -1 | grep -qE '^ {35} +int +public +2' ||
  fail "a long name does not break before its type"

# Macros stand among the symbols in name order: every #define with the
# letter D, otherwise only one that was redefined (the redefinition is its
# reference).
printf '#define ONE 1\n#define TWO 2\nint a = ONE;\n#define TWO 2\n' > x.c
"$ucxz80" -S -l a.lst -xD x.c || fail "-xD run"
rows=$(sed -n '/^ *------/,/^Errors:/p' a.lst | grep -E '^[A-Za-z]' | grep -v '^Errors:' | tr -s ' ' | tr '\n' '|')
[ "$rows" = "ONE #define --- 1 |TWO #define --- 4 4|a int public 3 |" ] || fail "-xD rows: '$rows'"
"$ucxz80" -S -l a.lst -x x.c || fail "-x run with macros"
rows=$(sed -n '/^ *------/,/^Errors:/p' a.lst | grep -E '^[A-Za-z]' | grep -v '^Errors:' | tr -s ' ' | tr '\n' '|')
[ "$rows" = "TWO #define --- 4 4|a int public 3 |" ] || fail "-x rows: '$rows'"

# With T typedefs and enumeration constants are listed, each at the line
# it is declared on; a name declared in an include file shows the line and
# the file's number.
printf 'typedef int T;\n\nenum {E1,\nE2};\nT t;\n#include "x.h"\n' > x.c
printf '\nint inc;\n' > x.h
"$ucxz80" -S -l a.lst -xT x.c || fail "-xT run"
rows=$(sed -n '/^ *------/,/^Errors:/p' a.lst | grep -E '^[A-Za-z]' | grep -v '^Errors:' | tr -s ' ' | tr '\n' '|')
[ "$rows" = "E1 enum --- 3 |E2 enum --- 4 |T int typedef 1 5|inc int public 2:1 |t int public 5 |" ] ||
  fail "-xT rows: '$rows'"

# A function declared over two lines stands at the line of its name; a
# definition after an extern declaration lists the declaration's line as
# a reference.
printf 'int f(int a,\n      int b);\nextern int v;\nint v;\n' > x.c
"$ucxz80" -S -l a.lst -xF x.c || fail "-xF run"
rows=$(sed -n '/^ *------/,/^Errors:/p' a.lst | grep -E '^[A-Za-z]' | grep -v '^Errors:' | tr -s ' ' | tr '\n' '|')
[ "$rows" = "f function extern 1 |v int public 4 3|" ] || fail "-xF rows: '$rows'"

# With -F every function definition ends its page.
printf 'int f(void) { return 1; }\nint g(void) { return 2; }\nint x;\n' > x.c
"$ucxz80" -S -F -p60 -l a.lst x.c >/dev/null
pages=$(grep -c $'\f' a.lst)
[ "$pages" = 3 ] || fail "-F pages: $pages"

[ "$failures" = 0 ] || exit 1
