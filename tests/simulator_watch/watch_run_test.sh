#!/bin/sh
# rimz80-run's watch and source queries on cvars.d01: values in every display
# format, information and children, assignments, types, source positions
# through breakpoints, and the locals of the innermost frame.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
make_d01 cvars
tab=$(printf '\t')

# The start-up messages of every run: the download, the program's missing
# exit label and the stop at main. Any other line on stderr is a fault.
startup_only() {
  grep -v -e '^Download completed, 29 bytes loaded$' -e '^Warning\[12\]: Exit label missing$' \
    -e '^Stop at \.main\.c\\11     (main)$' err.txt
}

# expect "description" "wanted stdout" run-arguments...: the session ends
# stopped (status 2) with nothing on stderr but the start-up messages.
expect() {
  what=$1 want=$2
  shift 2
  got=$("$run" --host "$@" cvars.d01 2>err.txt)
  rc=$?
  if [ "$got" != "$want" ]; then
    printf '%s:\n  got  [%s]\n  want [%s]\n' "$what" "$got" "$want"; fail=1
  fi
  [ $rc -eq 2 ] || { echo "$what: exit status $rc, want 2"; fail=1; }
  if startup_only > /dev/null; then
    echo "$what: unexpected on stderr:"; startup_only; fail=1
  fi
}

for case in "%x|0xff" "%X|0xFF" "%b|0b11111111" "%o|0377" "%d|255" "@|255" "%lx|255"; do
  expect "--eval x --fmt ${case%%|*}" "0${tab}${case#*|}" --eval x --fmt "${case%%|*}"
done
expect "--eval x" "0${tab}255" --eval x
expect "--eval p --fmt %s" "0${tab}\"hi\"    (Memory)" --eval p --fmt %s
expect "--eval col" "0${tab}RED = 0" --eval col
expect "--eval zz" "112${tab}Error[112]: Unknown symbol referenced " --eval zz

expect "--info arr" "0${tab}10${tab}${tab}m\\arr" --info arr
expect "--child arr 3" "0${tab}0${tab}[3]${tab}m\\arr[3]" --child arr 3
expect "--info st" "0${tab}2${tab}${tab}m\\st" --info st
expect "--info ''" "0${tab}0${tab}${tab}" --info ""
got=$("$run" --host --child st 1 cvars.d01 2>/dev/null)
if ! printf '%s\n' "$got" | grep -q "^0${tab}0${tab}b${tab}(m\\\\st)\\.b@[0-9A-F]\{4\}\$"; then
  echo "--child st 1: got [$got]"; fail=1
fi

expect "--set x 1000" "0${tab}1000
0${tab}1000" --set x 1000 --eval x
expect "--set 5 1" "110${tab}Error[110]: Illegal expression 
0${tab}255" --set 5 1 --eval x
expect "--type x" "0${tab}m\\x global int  " --type x

expect "--break .main.c\\12" '+ .main.c\12,1   [1]   Memory, "F"' --break '.main.c\12' --list-breaks
for case in '.|Error\[36\]: Illegal location description: "\."; ignored' \
            '.nofile.c\3|Error\[71\]: No such module "nofile.c"' \
            '.main.c\12x|Error\[20\]: Illegal statement description: 12x'; do
  loc=${case%%|*}
  out=$("$run" --host --break "$loc" --list-breaks cvars.d01 2>err.txt)
  if [ -n "$out" ] || ! grep -q "${case#*|}" err.txt; then
    echo "--break $loc: got [$out]"; cat err.txt; fail=1
  fi
done
expect "--where main" "1${tab}main.c${tab}10${tab}1${tab}0010" --where main

# The program starts with SP 0000, so main's frame lies at the top of the
# wrapped stack and must stay live while f runs below it.
out=$("$run" --host --break '.main.c\21' --go --locals 0 --locals 1 cvars.d01 2>/dev/null)
rc=$?
[ $rc -eq 2 ] || { echo "--locals: exit status $rc, want 2"; fail=1; }
frame0=$(printf '%s\n' "$out" | head -n 4)
names=$(printf '%s\n' "$frame0" | cut -f1 | tr '\n' ' ')
[ "$names" = "a b i j " ] || { echo "--locals 0: names [$names]"; fail=1; }
if printf '%s\n' "$frame0" | grep -v -q "^\([a-z]\)${tab}\1@[0-9A-F]\{4\}\$"; then
  echo "--locals 0: [$out]"; fail=1
fi
frame1=$(printf '%s\n' "$out" | tail -n +5)
if ! printf '%s\n' "$frame1" | grep -q "^m\\\\main\\\\k${tab}m\\\\main\\\\k@[0-9A-F]\{4\}\$" ||
   [ "$(printf '%s\n' "$frame1" | wc -l)" -ne 1 ]; then
  echo "--locals 1: [$frame1]"; fail=1
fi
exit $fail
