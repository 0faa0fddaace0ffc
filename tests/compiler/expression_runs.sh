#!/bin/bash
# End-to-end runs of the console compiler on constant expressions: integer
# typing and folding seen through array sizes under -X, #if and #elif
# lines, and the diagnostics of constant contexts with their exit status.
. "$(dirname "$0")/compiler_cases.sh"

# sized 'DECLARATIONS' N: the last array of the source is "array of N".
sized() {
  printf '%b' "$1" > x.c
  local got
  got=$("$ucxz80" -X x.c | grep 'array of' | tail -1)
  [ "$got" = "  xxx - array of $2" ] || fail "-X of '$1': '$got', not array of $2"
}
sized 'char t[sizeof(40000)];' 4
sized 'char t[sizeof(0x9C40)];' 2
sized 'char t[sizeof(70000)];' 4
sized 'char t[sizeof(1U)];' 2
sized 'char t[sizeof(100000U)];' 4
sized "char t[sizeof 'a'];" 2
sized 'char t[sizeof(1.5)];' 4
sized 'char c[(short)0x12345 == 0x2345];' 1
sized 'char d[(long)(signed char)0x80 == -128];' 1
sized 'char e[(char)-1 == 255];' 1
sized 'enum e{A=-1,B=200}; char s[sizeof(enum e)];' 2
sized 'enum{y=256}; char u[sizeof y];' 2
sized 'char m[(-2147483647L-1) / -1 == -2147483647L-1];' 1
sized 'char g[3 > 2 ? 7 : 9];' 7
sized 'struct p {char c; long l;}; char h[sizeof(struct p) * 2 + 1];' 11

# runs STATUS 'SOURCE' TEXT [OPTIONS...]: the exit status and, when TEXT is
# not empty, the diagnostic.
runs() {
  local status=$1 source=$2 text=$3
  shift 3
  printf '%b' "$source" > x.c
  local out
  out=$("$ucxz80" "$@" x.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source', not $status: $out"
  [ -z "$text" ] || [[ "$out" == *"$text"* ]] || fail "no '$text' for '$source': $out"
}
guarded() { printf '#if %s\nint ok;\n#else\n#error bad\n#endif\n' "$1"; }
runs 0 "$(guarded 'sizeof(int)==2 && (3*4)/2==6')" ''
runs 0 "$(guarded 'defined(X)||defined Y')" '' -DY
runs 3 "$(guarded 'defined(X)||defined Y')" "Error[141]: #error 'bad'"
runs 0 "$(guarded '(-2147483647-1)/-1 < 0')" ''
runs 0 '#if 0\n#error bad\n#elif 2 > 1\nint ok;\n#else\n#error bad\n#endif\n' ''
runs 1 '#if UNDEF\n#endif\n' "Warning[5]: Undefined symbol 'UNDEF' in #if or #elif; assumed zero" -g
runs 2 '#if 1/0\n#endif\n' 'Error[95]: Second operand for division or modulo is zero'
runs 2 '#if 1 2\n#endif\n' 'Error[17]: Space or tab expected'
runs 3 '#if 0\n#else\n#elif 1\n#endif\n' 'Error[19]'
runs 2 'int b[-1];' 'Error[40]: Array dimension outside of "unsigned int" bounds'
# Objects that would carry their segment past the size word get no space.
runs 2 'char m[2147483647]; char n[2];' 'Error[40]: Array dimension outside of "unsigned int" bounds'
runs 2 'char m[2147483647]; int f(void) { static char q[4]; return q[1]; }' 'Error[40]'
runs 2 'void f(void) { char a[100000000]; char m[2147483647]; a[0] = m[1]; }' 'Error[40]'
runs 2 'void f(void) { char m[2147483647]; char b[4] = {1}; m[0] = b[0]; }' 'Error[40]'
runs 2 'struct nodef; int z[sizeof(struct nodef)];' 'Error[103]: Invalid argument of "sizeof" operator'
runs 2 'int v; int w[v];' 'Error[133]: Constant value required'
runs 2 'int q[4/0];' 'Error[95]'
runs 2 'struct {int f:4/2.0;} s;' 'Error[116]: Integral expression required'
runs 2 'enum {A = 1 +};' 'Error[98]: Primary expression expected'
python3 -c "print('int a[' + '(' * 300 + '1' + ')' * 300 + '];')" > deep.c
out=$("$ucxz80" deep.c 2>&1)
[ $? = 3 ] || fail "300 parentheses: exit status not 3"
[[ "$out" == *"Error[105]: Language feature not implemented: 'expression nesting deeper than 256'"* ]] ||
  fail "300 parentheses: $out"
python3 -c "print('#if ' + '- ' * 300 + '1\n#endif')" > deep.c
"$ucxz80" deep.c >/dev/null 2>&1
[ $? = 3 ] || fail "300 unary minus: exit status not 3"

[ "$failures" = 0 ] || exit 1
echo "all compiler expression runs passed"
