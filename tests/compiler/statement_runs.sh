#!/bin/bash
# End-to-end runs of the console compiler on function bodies: the
# statement diagnostics with their exit status, the "-g" warnings of
# returns and unreachable code.
. "$(dirname "$0")/compiler_cases.sh"

# runs STATUS 'SOURCE' TEXT [OPTIONS...]: the exit status and, when TEXT is
# not empty, the diagnostic; with TEXT '-' no diagnostic at all.
runs() {
  local status=$1 source=$2 text=$3
  shift 3
  printf '%b' "$source" > x.c
  local out
  out=$("$ucxz80" "$@" x.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source', not $status: $out"
  if [ "$text" = "-" ]; then
    [[ "$out" != *"Warning["* && "$out" != *"Error["* ]] || fail "a diagnostic for '$source': $out"
  elif [ -n "$text" ]; then
    [[ "$out" == *"$text"* ]] || fail "no '$text' for '$source': $out"
  fi
}
runs 2 'void f(void){break;}' 'Error[76]: "break" outside "switch" or iteration statement'
runs 2 'void f(void){continue;}' 'Error[75]: "continue" outside iteration statement'
runs 2 'void f(void){case 1: ;}' 'Error[68]: "case" outside "switch"'
runs 2 'void f(void){default: ;}' 'Error[71]: "default" outside "switch"'
runs 2 'int x; void f(void){switch(x){case 1: case 1:;}}' 'Error[70]: Duplicated "case" label: 1'
runs 2 'int x; void f(void){switch(x){default: ; default: ;}}' 'Error[72]: Multiple "default" within "switch"'
runs 2 'void f(void){goto L;}' "Error[77]: Undefined label 'L'"
runs 2 'void f(void){L: ; L: ;}' "Error[74]: Label 'L' redefined"
runs 2 'int x; void f(void){x=1; int y;}' 'Error[81]: Declaration after statement'
runs 2 'int x; void f(void){do x++; (x);}' 'Error[73]: Missing "while" in "do" - "while" statement'
runs 2 'int x; void f(void){else x=1;}' 'Error[82]: "else" without preceding "if"'
runs 2 'int x; void f(void){ x = 1 }' "Error[44]: ';' expected"
runs 2 'int x; void f(void){ if x) ; }' "Error[47]: '(' expected"
runs 2 'int x; void f(void){ while (x ; }' "Error[48]: ')' expected"
runs 2 'int x; void f(void){ switch (x) { case 1 ; } }' "Error[46]: ':' expected"
runs 3 'int x; void f(void){ while (x) { x++; ' 'Error[4]: Unexpected end of file encountered'
runs 3 "int x; void f(void){ $(printf 'if (x) %.0s' $(seq 300)) x = 1; }" \
  "Error[105]: Language feature not implemented: 'statement nesting deeper than 256'"
runs 3 "void f(void)$(printf '{%.0s' $(seq 51))$(printf '}%.0s' $(seq 51))" 'Error[55]: Too deep block nesting (max is 50)'

runs 1 'int f(void){}' 'Warning[22]: Non-void function: explicit "return" <expression>; expected' -g
runs 1 'int g(void){return;}' 'Warning[16]: Non-void function: "return" with <expression>; expected' -g
runs 1 'void h(void){return; h();}' 'Warning[20]: Unreachable statement(s)' -g
runs 1 'void h(void){L: ;}' "Warning[13]: Unreferenced label 'L'" -g
runs 1 'void h(void){return; L: ;}' "Warning[21]: Unreachable statement(s) at unreferenced label 'L'" -g
runs 0 'int main(void){}' - -g
runs 0 'int x; int f(void){ if (x) return 1; else return 2; }' - -g
runs 0 'int x; void f(void){ goto L; L: x = 1; }' - -g
runs 0 'int f(void){}' -

# Debug information needs the lines of statements in include files.
printf 'int x;\nvoid g(void) { x = 1; }\n' > h.h
runs 2 '#include "h.h"\nvoid f(void) { x = 2; }\n' \
  'Error[34]: C statement or func-def in #include file, add "i" to the "-r" switch' -r
runs 0 '#include "h.h"\nvoid f(void) { x = 2; }\n' - -ri
runs 0 '#include "h.h"\nvoid f(void) { x = 2; }\n' -
rm -f h.h

# Initializers, and the sizes the statistics block shows.
runs 2 'char s[2]="abc";' 'Error[104]: Initializer "string" exceeds array dimension'
runs 2 'struct{int a:3;} s={8};' 'Error[93]: Initializer to field of width 3 (bits) out of range'
runs 0 'char s[]="ab";' 'array of 3' -X
runs 0 'int a[]={1,2,3};' 'size: 6' -X
runs 2 'iram int x = 5;' 'Error[43]: Object cannot be initialized' -e
runs 0 'no_init int y; iram int z;' 'Static variable size: Data(2) Iram(2)' -e
printf 'int x; int y=5;' > x.c
stats=$("$ucxz80" x.c)
for line in 'Code size: 0' 'Constant size: 2' 'Static variable size: Data(4) Iram(0)'; do
  [[ "$stats" == *"$line"* ]] || fail "no '$line' in the statistics: $stats"
done

# Pragmas.
runs 2 '#pragma codeseg(A)\n#pragma codeseg(A)\nint x;' "Error[31]: Identifier 'codeseg' redeclared"
runs 2 '#pragma optimize=z(10)\nint x;' 'Error[0]: Invalid syntax'
runs 0 '#pragma foo\nint x;' -
runs 1 '#pragma foo\nint x;' "Warning[50]: Unknown #pragma identifier: 'foo'" -g
runs 2 '#pragma memory=constseg(X):no_init\nint x;' 'Error[21]: Unexpected token found in pre-processor line'
runs 3 "$(for i in $(seq 51); do printf '#pragma memory=dataseg(D%02d)\\n' "$i"; done)int x;" \
  "Error[105]: Language feature not implemented: 'Too many user segments'"
runs 1 'f(void){return 0;}' 'Warning[14]' -g
runs 1 'static x;' 'Warning[14]' -g
runs 0 '#pragma warnings=off\nstatic x;' - -g

[ "$failures" = 0 ] || exit 1
echo "all statement runs passed"
