#!/bin/bash
# Runs the linker program on small command lines and compares its standard
# output byte for byte and its exit status.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
expected_dir="${Z80_SOURCE:?}/tests/linker_driver/expected"
[ -x "$tovik" ] || { echo "FAIL: no $tovik"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
# The message's own line end, then the fatal line.
fatal_line=$'\n\nFatal!\a Execution terminated...\n'

# check <name> <expected status> <expected output> <arguments...>
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  local output got
  output=$("$tovik" "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    echo "FAIL $name: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
    failures=$((failures + 1))
  fi
}

# No arguments: sign-on, then the usage screen.
"$tovik" > usage.out
status=$?
[ $status -eq 0 ] || { echo "FAIL usage: status $status"; failures=$((failures + 1)); }
sed -n 1p usage.out | grep -qx '' || { echo "FAIL usage: no blank first line"; failures=$((failures + 1)); }
sed -n 2p usage.out | grep -q '^     .*V5\.0\.0\.2/W32$' || { echo "FAIL usage: product line"; failures=$((failures + 1)); }
sed -n 3p usage.out | grep -q '^     [^ ]' || { echo "FAIL usage: notice line"; failures=$((failures + 1)); }
tail -n +4 usage.out | cmp -s - "$expected_dir/usage.txt" || {
  echo "FAIL usage: screen differs"; diff <(tail -n +4 usage.out) "$expected_dir/usage.txt" | head -20
  failures=$((failures + 1))
}
sign_on=$(head -3 usage.out)

# Parse errors: the message and the fatal line, no sign-on, status 3.
while IFS='|' read -r number text args; do
  # shellcheck disable=SC2086
  check "e$number: $args" 3 "Error[e$number]: $text$fatal_line" $args
done <<'CASES'
36|Option -T does not exist|-T x.r01
37|- not succeded by character|-
38|Option -S must not be defined more than once: -S|x.r01 -S -S
39|Illegal character specified in option -Gx|-Gx x.r01
40|Argument expected after option -o|x.r01 -o
41|Unexpected '-' in option -o|-o -x x.r01
29|No object file specified in command-line|-S
36|Option --misracX does not exist|-S --misracX x.r01
93|Non-existant warning number 80, (valid numbers are 0-74)|-w80 x.r01
93|Non-existant error number 175, (valid numbers are 0-174)|-we175 x.r01
51|Decimal value expected in option -wx|-wx x.r01
106|Syntax error or bad argument in -w5=q|-w5=q x.r01
CASES

# "-v" acts while parsing: the options after it are never read.
version=$'VYR TOVIK version: 5.0.0.2\n'
check "-v -T" 0 "$version" -v -T
check "-S -v" 0 "$version" x.r01 -S -v -o

# A run with an input file and no processor or format has no output format;
# error 58 lists the formats.
formats=$'\n\nAvailable formats:\n    debug           intel-extended  intel-standard  motorola        \n    raw-binary      vorda           vorda10         vorda5          \n    vorda6          vorda7          vorda8          vorda9          \n'
no_format="Error[e58]: No format defined$formats"$'\nFatal!\a Execution terminated...\n'
check "x.r01" 3 "$sign_on"$'\n'"$no_format" x.r01
check "-S x.r01" 3 "$no_format" -S x.r01
check "-w options" 3 "$no_format" -S -w -ws -wt -ww2=e -we46=i x.r01

[ $failures -eq 0 ] && echo "all command lines as expected"
exit $((failures != 0))
