#!/bin/bash
# End-to-end runs of the console compiler: the usage, command-line and file
# errors with their exact text and exit status, the files a run creates,
# command files and the RORU80 and C_INCLUDE variables.
. "$(dirname "$0")/compiler_cases.sh"
printf 'int x;\n' > x.c
cp x.c x.orig

# refused TEXT ARGS...: exit 3 with exactly "\nTEXT\n", no object, x.c unchanged.
refused() {
  local text=$1
  shift
  local out
  out=$("$ucxz80" "$@" </dev/null; echo "rc=$?")
  local want
  want=$(printf '\n%s\n' "$text"; echo "rc=3")
  [ "$out" = "$want" ] || { fail "ucxz80 $*"; diff <(printf '%s\n' "$want") <(printf '%s\n' "$out") | head -10; }
  ls ./*.r01 >/dev/null 2>&1 && fail "object file left by ucxz80 $*"
  cmp -s x.c x.orig || fail "x.c changed by ucxz80 $*"
  rm -f ./*.r01 ./*.lst
}

# The usage: at once, no file, and none of the options this target lacks.
before=$(ls)
usage=$(timeout 10 "$ucxz80" </dev/null)
[ $? = 0 ] || fail "usage exit status"
[ "$(ls)" = "$before" ] || fail "the usage created a file"
for text in $'\n    Vyr Z80/64180 C-Compiler V4.06A/WIN\n' \
    $'\nUsage:        ucxz80 {<options>} <sourcefile> {<options>}\nSourcefile:   \'C\' source file with default extension: .c\nEnvironment:  RORU80' \
    "-o file       Put object on: <file> <.r01>" "-a file       Generate ASM on: <file> <.s01>" \
    "-ml           Select memory model: large (default)" "-mb           Select memory model: banked" \
    "-v1           Select processor option: 64180" "-u{aru}       Use Z80 specific extensions" \
    "-G            Open standard input as source" $'\n                 O: Disable object code type-info' \
    "Press <ENTER> for more"; do
  [[ "$usage" == *"$text"* ]] || fail "usage lacks: $text"
done
grep -qE '^-(j|h|2)' <<<"$usage" && fail "usage shows an option this target lacks"
LC_ALL=C grep -q $'[\xC0\xC1\xC8]' <<<"$usage" && fail "marker byte in the console usage"

refused "Error in command line option '-': '-' not succeeded by character" -
refused "Error in command line option '-Q': No such option" -Q x.c
refused "Error in command line option '-s4': Option multiply defined" -s3 -s4 x.c
refused "Error in command line option '-o': Argument missing" x.c -o
refused "Error in command line option '-o': Argument started with '-'" x.c -o -b
refused "Error in command line option '-bx': Illegal characters specified" -bx x.c
refused "Error in command line: Option '-o' cannot be combined with the '-O' option" -o a -Ob x.c
refused "Error in command line: Option '-x' also requires the '-l' or the '-L' option" -x x.c
refused "Error in command line: Invalid argument to option '-p'" -p9 -l a x.c
refused "Error in command line: No source file specified" -b
refused "Could not open file: 'nosuch.c'" nosuch
refused "Try to overwrite file: 'x.c'" -l x.c x.c
refused "Try to open more than one source file" -G x.c

# The files a run creates.
mkdir files && cd files
printf 'int x;\n' > prog.c
created() {
  local file=$1
  shift
  "$ucxz80" -S "$@" >/dev/null </dev/null || fail "ucxz80 $* exit status"
  [ -f "$file" ] || fail "ucxz80 $* did not create $file"
  rm -f ./*.r01 ./*.lst
}
created prog.r01 prog.c
created out.r01 -o out prog.c
mkdir obj
created obj/prog.r01 -Oobj/ prog.c
created prog.lst -L prog.c
created prog.r01 prog
created Out.r01 -o Out prog.c
[ -f out.r01 ] && fail "-o Out wrote out.r01"
out=$("$ucxz80" -S -o out -l OUT.r01 prog.c; echo "rc=$?")
[ "$out" = $'\nTry to overwrite file: \'OUT.r01\'\nrc=3' ] || fail "-o out -l OUT.r01: $out"
# Standard input as the source.
printf 'int y;\n' | "$ucxz80" -S -G >/dev/null || fail "-G exit status"
[ -f stdin.r01 ] || fail "-G did not write stdin.r01"
cd ..

# Command files and the extension variable.
printf 'int y;\n' > "my file.c"
printf -- '-b "my file.c"\n' > opts.xcl
"$ucxz80" -S -f opts >/dev/null || fail "-f opts exit status"
[ -f "my file.r01" ] || fail "-f opts did not compile \"my file.c\""
rm -f "my file.r01"
printf '  \t \n  ' > blank.xcl
refused "Command file empty" -f blank x.c
printf 'ab"c\n' > quote.xcl
refused 'Bad argument (xyz") in command file' -f quote x.c
printf '%1025s' '' | tr ' ' w > long.xcl
refused "Parameter exceeded 1024 characters" -f long x.c
printf -- "-I%s\n" "$(printf '%1022s' '' | tr ' ' i)" > ok.xcl
"$ucxz80" -S -f ok x.c >/dev/null || fail "a 1,024-character -I word was refused"
rm -f x.r01
RORU80= refused "Command line extension variable RORU80 found but was empty" x.c
RORU80='-s3' refused "Error in command line option '-s4': Option multiply defined" -s4 x.c
C_INCLUDE='a;b;' "$ucxz80" -S x.c >/dev/null || fail "C_INCLUDE run"
# The list header frames the variable's words and a command file's words.
printf -- '-s2 -e\n' > o.xcl
RORU80='-S -w' "$ucxz80" -l a.lst -f o x.c || fail "RORU80 and -f run"
grep -q '^#       Command line  =  \[-S -w\] -l a.lst -f o (-s2 -e) x.c  ' a.lst || fail "framed words in the list header"
rm -f a.lst x.r01

[ $failures = 0 ] && echo "all console runs passed"
exit $((failures > 0))
