#!/bin/bash
# Runs the linker program with placement, input-file, symbol, check,
# address, fill, checksum and image options and compares its standard
# output and exit status byte for byte.
set -u
tovik="${Z80_BUILD:?}/bin/tovik"
[ -x "$tovik" ] || { echo "FAIL: no $tovik"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
: > x.r01
: > a.r01
: > b.bin
failures=0
fatal=$'\nFatal!\a Execution terminated...\n'

fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

# check <expected status> <expected output> <arguments after "-S -cz80">...
check() {
  local status=$1 expected=$2
  shift 2
  local output got
  output=$("$tovik" -S -cz80 "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$*: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
}

# check_no_error <expected first line or ""> <arguments...>: status 0, no
# error, and the first line when one is given (the Loader may add its own
# warnings about the empty inputs after it).
check_no_error() {
  local first=$1
  shift
  local output got
  output=$("$tovik" -S -cz80 "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != 0 ] || [[ "$output" == *"Error["* ]]; then
    fail "$*: status $got: $output"
  elif [ -n "$first" ] && [ "${output%%$'\n'*}" != "$first" ]; then
    fail "$*: first line ${output%%$'\n'*}"
  fi
}

# Input files.
check 3 $'Error[e62]: File name "a.r01" used for multiple files\n'"$fatal" a.r01 a.r01
check 3 "Error[e62]: File name \"$PWD/a.r01\" used for multiple files"$'\n'"$fatal" a.r01 "$PWD/a.r01"
check 3 $'Error[e153]: The input file \'a.r01\' has several forced properties which are mutually exclusive\n' \
  -A a.r01 -C a.r01
check 3 $'Error[e94]: Unknown flag x in local symbols option -nx\n'"$fatal" x.r01 -nx
check 3 $'Error[e79]: Faulty allocation definition -ax\n'"$fatal" x.r01 -ax
check 3 $'Error[e42]: Faulty symbol definition -DX\n'"$fatal" x.r01 -DX
check 3 $'Error[e65]: Faulty replacement definition -eA\n'"$fatal" x.r01 -eA
long=$(printf 'T%.0s' $(seq 300))
check 3 "Error[e65]: Faulty replacement definition -e$long=B"$'\n'"$fatal" x.r01 "-e$long=B"
check_no_error 'Warning[w2]: Symbol X is redefined in command-line' x.r01 -DX=10 -DX=20

# Placement.
check 3 $'Error[e162]: Align specification (|align[|]) is not allowed for segment names here: -P(CODE)A|3=0-FF\n'"$fatal" \
  x.r01 '-P(CODE)A|3=0-FF'
check 3 $'Error[e101]: Segment already defined: "A" in -Z(CODE)A=100-1FF\n' \
  x.r01 '-Z(CODE)A=0-FF' '-Z(CODE)A=100-1FF'
check 3 $'Error[e72]: Segment X must be defined in a segment definition option (-Z, -b or -P)\n'"$fatal" x.r01 -QX=Y
check 3 $'Error[e103]: Ranges must be closed in -P(CODE)X=100\n' x.r01 '-P(CODE)X=100'
check 3 $'Error[e52]: Overflow on value in option -Z(CODE)X+BIG=0-FF\n'"$fatal" \
  x.r01 '-DBIG=(10000*10000)' '-Z(CODE)X+BIG=0-FF'
# "-B" lets the run go on after the errors without fatal mark: it ends with
# status 2 (errors) instead of 3.
output=$("$tovik" -S -cz80 -B x.r01 -d '-Z(CODE)A=0-FF' '-Z(CODE)A=100-1FF' '-P(SPLIT-CODE)P=0-FF'; printf '%s' "|$?")
[ "${output##*|}" = 2 ] || fail "-B: status ${output##*|}"
[[ "$output" == *'Error[e101]: Segment already defined: "A" in -Z(CODE)A=100-1FF'$'\n'*'Error[e141]'* ]] ||
  fail "-B: $output"
[[ "$output" != *Fatal!* ]] || fail "-B: fatal line"

# Address, fill, checksum and image.
check 3 $'Error[e39]: Illegal character specified in option -HXY\n'"$fatal" x.r01 -HXY
check 3 $'Error[e106]: Syntax error or bad argument in -J3,sum\n  Size must be 1, 2, or 4: \'3\''"$fatal" x.r01 -H00 -J3,sum
check 3 $'Error[e161]: The checksum command defined in -J1,sum,,,,,100 specifies an initial value that does not fit in the size of the checksum.\n' \
  x.r01 -H00 -J1,sum,,,,,100
check 3 $'Error[e137]: Duplicate relocation area: "-V(CODE)R,16"\n'"$fatal" x.r01 '-V(CODE)R,16' '-V(CODE)R,16'
check 3 $'Error[e106]: Syntax error or bad argument in --image_input=b.bin,B,IMAGE,3\n   Alignment is not a power of two: 3'"$fatal" \
  x.r01 --image_input=b.bin,B,IMAGE,3
check 3 $'Error[e134]: The left and right address ranges do not cover the same number of bytes: "-M0-FF=100-1FF,300-3FF"\n'"$fatal" \
  x.r01 '-M0-FF=100-1FF,300-3FF'
check 3 $'Error[e30]: Option -J also requires the -H option\n'"$fatal" x.r01 -J2,sum

# Every option of these groups in one run that reaches its end (the
# checksum's part goes into CHECKSUM and the image's into IMAGE, which a
# command must place).
check_no_error '' x.r01 -d '-Z(CODE)CODE,CHECKSUM,IMAGE=0-FFF' '-Z@(CODE)BOOT|3|=0-FF' '-P(DATA)D=8000-8FFF' -DX=10 \
  '-Z(DATA)S+X#9000-9FFF' -H00 '-J2,crc16,,,,,m#FFFF=0-7FFF;(DATA)0-FF' -KCODE=1000,2 -eA=B -gA \
  -QD=S '--disable_overlap_check=CODE D' '-M(CODE)0-FFF=10000-10FFF' '-U(CODE)0-FF=(DATA)0-FF' \
  -hc '-h(CODE)1000-1FFF' --image_input=b.bin,B,IMAGE,4 -s main -zab -Rw -nc --stack_depth_check=100 \
  '-a(main,isr)' '-a#(f)=>(g)' '-bBK=0,100,100' -A a.r01

[ "$failures" -eq 0 ] || exit 1
echo "all passed"
