#!/bin/bash
# Runs the linker program with processor, format, output, list and MISRA C
# options and compares its standard output, its list files and its exit
# status byte for byte.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
[ -x "$tovik" ] || { echo "FAIL: no $tovik"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# A module with no processor of its own: the options decide.
printf '\x01\x05\x03\x00\x01\x01\x64\x00\x3f\xc3\x3a\xff' > x.r01
cp x.r01 e.r01
failures=0
fatal_line=$'\nFatal!\a Execution terminated...\n'
formats=$'\nAvailable formats:\n    debug           intel-extended  intel-standard  motorola        \n    raw-binary      vorda           vorda10         vorda5          \n    vorda6          vorda7          vorda8          vorda9          \n'

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# check <name> <expected status> <expected output> <arguments...>
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  local output got
  output=$("$tovik" "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$name: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
}

# The first line of the output and the status.
check_first() {
  local name=$1 status=$2 expected=$3
  shift 3
  local output got
  output=$("$tovik" "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "${output%%$'\n'*}" != "$expected" ]; then
    fail "$name: status $got (want $status): ${output%%$'\n'*}"
  fi
}

# Processors.
cpus=$'\nAvailable CPUs:'
cpus+=$'\n    16032    1802     6301     65000    6502     65k      6801     '
cpus+=$'\n    6805     6809     6811     6812     6816     68hc11   68hc16   '
cpus+=$'\n    68k      740      7700     7800     78000    78000s   78200    '
cpus+=$'\n    78300    78400    78600    80196    80251    8048     8051     '
cpus+=$'\n    8085     8096     80x96    a90      arm      avr      avr32    '
cpus+=$'\n    cf       cop8     cr16     cr16c    cr32     dip      dspic    '
cpus+=$'\n    ez80     h16      h8       h8300    h8300h   h8500    hcs12    '
cpus+=$'\n    m16c     m32c     maxq     mc80     mk5      mrkii    ms8      '
cpus+=$'\n    msp430   pic      pic18    r32c     rx       s08      sam8     '
cpus+=$'\n    sh       sk0      sm6000   sm8500   t7000    t99      tlcs900  '
cpus+=$'\n    u8       v850     x51      z8       z80      z8002    \n'
check "-cfoo" 3 "Error[e45]: Unknown CPU foo encountered in -c"$'\n'"$cpus$fatal_line" -S -cfoo x.r01
output=$(TOVIK_CPU=foo "$tovik" -S x.r01)
[ $? -eq 3 ] && [ "${output%%$'\n'*}" = "Error[e45]: Unknown CPU foo encountered in environment variable TOVIK_CPU" ] ||
  fail "TOVIK_CPU=foo: $output"
check "-cZ80" 0 "" -S -cZ80 x.r01
check "-cstm8" 0 "" -S -cstm8 x.r01
check "TOVIK_CPU=z80" 0 "" -S x.r01 -cz80

# Output requests.
check "no format" 3 "Error[e58]: No format defined"$'\n'"$formats$fatal_line" -S x.r01
check "-Fnope" 3 "Error[e47]: Unknown format 'nope' encountered in -F"$'\n'"$formats$fatal_line" -S -Fnope x.r01
check "-Onope=x" 3 "Error[e47]: Unknown format 'nope' encountered in -Onope=x"$'\n'"$formats$fatal_line" -S -cz80 -Onope=x x.r01
output=$(TOVIK_FORMAT=nope "$tovik" -S x.r01)
[ "${output%%$'\n'*}" = "Error[e47]: Unknown format 'nope' encountered in environment variable TOVIK_FORMAT" ] ||
  fail "TOVIK_FORMAT=nope: $output"
while IFS='|' read -r number text args; do
  # shellcheck disable=SC2086
  check "e$number: $args" 3 "Error[e$number]: $text"$'\n'"$fatal_line" -S $args x.r01
done <<'CASES'
39|Illegal character specified in option -r,1|-cz80 -r,1
35|Unknown flag q in cross reference option -xsq|-cz80 -xsq
30|Option -h also requires the -H option|-cz80 -h100-1FF
31|Option -L cannot be combined with the -l option|-cz80 -l a -Lb
CASES
check "-Y1 motorola" 3 $'Error[e81]: Unknown flag in extended format option -Y1\nNo format variants exist for this format' -S -Fmotorola -Y1 x.r01
check "-Y7 intel" 3 $'Error[e81]: Unknown flag in extended format option -Y7\n\nAvailable modifiers for this format:\n  0   End only with :00000001FF\n  1   End with PGMENTRY, else :00000001FF\n' -S -Fintel-standard -Y7 x.r01
check "w32" 0 $'Warning[w32]: Format option set more than once. Using intel-standard format\n' -S -cz80 -Fmotorola -Fintel-standard x.r01
check "w33" 0 $'Warning[w33]: Using "-r" overrides format options. Generating debugging output for Lokar\n' -S -cz80 -r -Fmotorola x.r01
output=$(TOVIK_FORMAT=intel-standard "$tovik" -S -cz80 -Fmotorola x.r01)
[ "$output" = "Warning[w32]: Format option set more than once. Using motorola format" ] || fail "TOVIK_FORMAT then -F: $output"

# MISRA C rule sets.
sign_on=$("$tovik" | head -3)
check "misrac1998 verbose" 3 "$sign_on"$'\n  Enabled MISRA C 1998 rules: 1-4 10-127\n  Checked MISRA C 1998 rules: 11 23 25 26\n\n'"Error[e58]: No format defined"$'\n'"$formats$fatal_line" --misrac1998=all,~5-9 --misrac_verbose x.r01
output=$("$tovik" --misrac2004=required --misrac_verbose x.r01 | sed -n 4p)
[ "${output#  Enabled MISRA C 2004 rules: 1.1-1.4 2.1-2.3 3.1 3.2}" != "$output" ] || fail "misrac2004=required: $output"
check "misrac2004 order" 3 $'Error[e106]: Syntax error or bad argument in --misrac2004=8.5-8.2\n   Range should be in low to high order'"$fatal_line" -S --misrac2004=8.5-8.2 x.r01
check "misrac1998 dot" 3 $'Error[e106]: Syntax error or bad argument in --misrac1998=1.2\n   Unknown item type in range option'"$fatal_line" -S --misrac1998=1.2 x.r01
check "misrac1998 huge" 0 "" -S --misrac1998=1-4000000000 -cz80 x.r01

# The list file.
export SOURCE_DATE_EPOCH=0 TZ=UTC
rule=$(printf '#%.0s' $(seq 80))
row() { printf '#           %-13s %s  %-49s #' "$1" "$2" "$3"; }
check "list" 0 "" -S -cz80 e.r01 -d -l m
[ "$(sed -n 1p m.lst)" = "$rule" ] || fail "list: line 1"
[ "$(sed -n 3p m.lst | cut -c1-7)" = "#      " ] || fail "list: line 3"
sed -n 3p m.lst | grep -q '^#      .*V5\.0\.0\.2/W32  *#$' || fail "list: product line"
for wanted in "$(row 'Link time' = '01/Jan/1970  00:00:00')" "$(row 'Target CPU' = 'Z80/64180')" \
              "$(row 'List file' = 'm.lst')"; do
  grep -qxF "$wanted" m.lst || fail "list: no row '$wanted'"
done
awk 'length($0) != 80 || substr($0, 80) != "#" { if (NF) bad = 1 } END { exit bad }' \
  <(sed -n '/^#/p' m.lst) || fail "list: a framed line is not 80 wide"
closing=$'\n\nErrors: none\nWarnings: none\n\n'
cmp -s <(printf '%s' "$closing") <(tail -c ${#closing} m.lst) || fail "list: closing counts"

rm -f m.lst
check "test mode" 0 "" -S -cz80 e.r01 -d -l m -x#0
grep -qF "$(row 'Link time' = '17/Aug/1980  07:20:00')" m.lst || fail "test mode date"

rm -f m.lst
check "-rt" 0 "" -S -cz80 e.r01 -d -l m -rt -o p
for wanted in "$(row 'Output file 1' = p)" "$(row '' ' ' 'Format: debug')" \
              "$(row '' ' ' 'VORDA version 6.0.0')" "$(row '' ' ' 'Using library modules for Lokar (-rt)')"; do
  grep -qxF "$wanted" m.lst || fail "-rt: no row '$wanted'"
done
rm -f m.lst
check "-r,10" 0 "" -S -cz80 e.r01 -d -l m -r,10 -o p
grep -qxF "$(row '' ' ' 'VORDA version 10.0.3')" m.lst || fail "-r,10: version row"

check "-:" 0 $'Pre-loader 0.00 min\nLoader 0.00 min\nLinker 0.00 min\nListfile 0.00 min\nTotal 0.00 min\n' -S -cz80 e.r01 -d -:

check "html" 0 "" -S -cz80 e.r01 -d -l m -xh -o 'a<b'
grep -qF 'TOVIK Map File for "a&lt;b"' m.html || fail "html: title"
grep -qF '<title>TOVIK Map File for "a&lt;b"</title>' m.html || fail "html: escaped title"

# Names and write errors.
before=$(cksum < x.r01)
output=$("$tovik" -S -cz80 x.r01 -d -l x.r01; printf '|%s' $?)
case "$output" in
  "Error[e62]: File name \""*"x.r01\" used for multiple files"$'\n'"${fatal_line}|3") ;;
  *) fail "e62: $output" ;;
esac
[ "$(cksum < x.r01)" = "$before" ] || fail "e62: the input changed"

rm -f m.lst
ln -s /dev/full m.lst
check "e74" 3 $'Error[e74]: There was an error when writing to file m.lst\n' -S -cz80 e.r01 -d -l m
rm -f m.lst

check "-O ./" 0 "" -S -cz80 e.r01 -d -l m -Oraw-binary=./o.bin
grep -qxF "$(row 'Output file 1' = ./o.bin)" m.lst || fail "-O ./o.bin: row"
rm -f m.lst
check "-O .ext" 0 "" -S -cz80 e.r01 -d -l m -Oraw-binary=.bin
! grep -q "Output file" m.lst || fail "-O .bin: a file row"

[ $failures -eq 0 ] && echo "all option runs as expected"
exit $((failures != 0))
