#!/bin/bash
# End-to-end runs of the console compiler's source pass: the preprocessor
# output, source diagnostics with their exit status, the list file, CRLF
# sources.
. "$(dirname "$0")/compiler_cases.sh"

# output SOURCE EXPECTED [OPTIONS...]: out.i without blanks and line ends.
output() {
  local source=$1 want=$2
  shift 2
  printf '%b' "$source" > x.c
  # The sources are token runs, not declarations: the declaration
  # diagnostics (down to the fatal end of file) do not concern the
  # preprocessor output, an internal error does.
  "$ucxz80" -S "$@" -n out.i x.c > console.txt
  ! grep -q 'Internal error' console.txt || fail "ucxz80 on: $source"
  local got
  got=$(tr -d ' \n' < out.i)
  [ "$got" = "$want" ] || fail "out.i of '$source' $*: '$got', not '$want'"
}
output '#define F(x) x+1\nF(F(2))\n' '2+1+1'
output '#define S(a) #a\nS(hi)\n' '"hi"'
output '#define P(a,b) a##b\nP(x,y)\n' 'xy'
output '#line 100\n__LINE__\n' '100'
output '__TID__\n' '38656'
output '__TID__\n' '38672' -v1
output '__TID__\n' '38657' -mb
output '__VER__\n' '406'
output '__INT_SIZE__\n' '2'
output '__DOUBLE_SIZE__\n' '4'
output '__SIZE_T_TYPE__\n' 'unsignedshort'
output '__PTRDIFF_T_TYPE__\n' 'signedshort'
output '__STDC_VERSION__\n' '199409L'
output '??=define X 1\nX\n' '1'
output '%:define Y 2\nY\n' '2'
output 'joined\\\nline\n' 'joinedline'
output '#define Z\n#ifdef Z\nkept\n#else\ndropped\n#endif\n#undef Z\n' 'kept'

# diagnosed SOURCE STATUS TEXT: the console's message and the exit status.
diagnosed() {
  local source=$1 status=$2 text=$3
  printf '%b' "$source" > x.c
  local out
  out=$("$ucxz80" -S x.c 2>&1)
  local got=$?
  [ "$got" = "$status" ] || fail "exit status $got for '$source', not $status"
  [[ "$out" == *"$text"* ]] || fail "no '$text' for '$source': $out"
  LC_ALL=C grep -q $'[\xC0\xC1\xC8]' <<<"$out" && fail "marker byte on the console for '$source'"
}
diagnosed '#foo\n' 2 '"x.c",1  Error[20]: No such pre-processor command: '"'foo'"
diagnosed '#ifdef X\n#else\n#else\n' 3 '"x.c",3  Error[19]: Unmatched #else, #endif or #elif'
diagnosed '#include "nofile.h"\n' 3 "Error[2]: Failed to open #include file 'nofile.h'"
printf '#include "self.h"\n' > self.h
diagnosed '#include "self.h"\n' 3 'Error[1]: Too deep #include nesting (max is 50)'
diagnosed 'int x;\n/* open\n' 3 '"x.c",2  Error[4]: Unexpected end of file encountered'
diagnosed 'int y = 089;\n' 2 '"x.c",1  Error[10]: Invalid digits in octal constant'
diagnosed 'int y = 0x;\n' 2 'Error[6]: Hexadecimal constant without digits'
diagnosed "int y = '';\n" 2 'Error[7]: Character constant empty or larger than "long"'
diagnosed 'int y = 4294967296;\n' 2 'Error[0]: Invalid syntax'
diagnosed '#if 1 2\n#endif\n' 2 '"x.c",1  Error[17]: Space or tab expected'

# The list file after a fatal error.
printf 'int /* open\n' > x.c
"$ucxz80" -S -l a.lst x.c >/dev/null
tail -c 40 a.lst | grep -q $'^Fatal error\a, compilation aborted$' || fail "no fatal note in the list"

# The list file's frame and the statistics, list and console.
printf 'int x;\n' > x.c
out=$(SOURCE_DATE_EPOCH=1709596800 TZ=UTC "$ucxz80" -l a.lst x.c)
[ "$(head -1 a.lst)" = "$(printf '#%.0s' $(seq 78))" ] || fail "first list line"
grep -q '^# Vyr Z80/64180 C-Compiler V4.06A/WIN ' a.lst || fail "no product line in the list"
grep -q '^#       Source file   =  x.c ' a.lst || fail "no source line in the header"
grep -q '^#       Command line  =  ' a.lst || fail "no command line in the header"
grep -q 'Compile time  =  05/Mar/2024  00:00:00' a.lst || fail "compile time"
grep -q '^      1            int x;$' a.lst || fail "source line 1"
grep -q '^Errors: none$' a.lst && grep -q '^Warnings: none$' a.lst || fail "list statistics"
[[ "$out" == *$'Errors: none\nWarnings: none'* ]] || fail "console statistics: $out"
[ -z "$("$ucxz80" -S x.c)" ] || fail "-S still prints"
"$ucxz80" -S -p20 -l b.lst x.c
[ "$(head -c 1 b.lst)" = $'\f' ] || fail "-p20 list does not start with a form feed"
printf 'a;\n#ifdef X\nhidden;\n#endif\n' > x.c
"$ucxz80" -S -T -l c.lst x.c
grep -q hidden c.lst && fail "-T listed a line of a false group"
grep -q '#ifdef X' c.lst && grep -q '#endif' c.lst || fail "-T dropped a directive line"

# A CRLF copy of a clean source gives the same output and the same end
# (the initializers are not compiled yet, which stops both runs alike).
printf '#define F(x) x+1\nint a = F(2); /* c */\nchar *s = "s" "t";\n' > lf.c
sed 's/$/\r/' lf.c > crlf.c
"$ucxz80" -S -n lf.i lf.c
lf_status=$?
"$ucxz80" -S -n crlf.i crlf.c
[ $? = "$lf_status" ] || fail "CRLF run"
cmp -s lf.i crlf.i || fail "CRLF source gives another output"

[ $failures = 0 ] && echo "all preprocessor runs passed"
exit $((failures > 0))
