#!/bin/bash
# One cross-check against a peer tool, named by the argument:
#   encodings    the instruction table through qelz80 and tovik (raw binary,
#                at bases 0 and 1234h) against pasmo, or z80asm without it
#   disassembly  z80dasm over tovik's output: as many instructions as the
#                table, and pasmo gives the same bytes back from its text
#   hex          one demo link to Intel standard and extended, Motorola and
#                raw binary: srec_info accepts each, srec_cmp finds them equal
#   ucsim        the demo with a start-up for ucsim's output interface, run
#                in sz80 and in rimz80-run: the same output, byte for byte
# Exit 77 (skipped) when the peer is not on PATH.
set -u
check=${1:?check name}
bin="${Z80_BUILD:?}/bin"
table="$Z80_BUILD/tests/z80_table"
for p in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$table"; do
  [ -x "$p" ] || { echo "FAIL: no $p"; exit 1; }
done
need() { for p in "$@"; do command -v "$p" >/dev/null || { echo "SKIP: no $p"; exit 77; }; done; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
here="$Z80_SOURCE/tests/peers"
xcl="$Z80_SOURCE/examples/ucxz80/lnkz80"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# The table as a relocatable module, linked to raw binary at a base (hex).
qelz80_table() {
  "$table" > table.txt || { fail "z80_table"; return 1; }
  { printf '\tNAME peers\n\tRSEG CODE\n'; cat table.txt; printf '\tEND\n'; } > q.s01
  "$bin/qelz80" -S q.s01 || { fail "qelz80 exit $?"; return 1; }
}
link_table() {
  "$bin/tovik" -S q.r01 -cz80 "-Z(CODE)CODE=$1-FFFF" -Fraw-binary -o "q$1.bin" ||
    fail "tovik base $1 exit $?"
}
peer_source() { { printf '\tORG %sH\n' "$1"; cat table.txt; printf '\tEND\n'; } > "p$1.asm"; }
instructions() { grep -cvE '^[[:space:]]*(;.*)?$|^[[:space:]]*org[[:space:]]|^[A-Za-z0-9_]+:$' "$1"; }

case "$check" in
encodings)
  if command -v pasmo >/dev/null; then assemble() { pasmo "$1" "$2"; }
  elif command -v z80asm >/dev/null; then assemble() { z80asm -o "$2" "$1"; }
  else echo "SKIP: no pasmo or z80asm"; exit 77; fi
  qelz80_table || exit 1
  for base in 0 1234; do
    link_table $base
    peer_source $base
    assemble "p$base.asm" "p$base.bin" || { fail "peer assembler at $base"; continue; }
    cmp "q$base.bin" "p$base.bin" || fail "bytes differ at base $base"
  done
  ;;
disassembly)
  need z80dasm pasmo
  qelz80_table || exit 1
  want=$(instructions table.txt)
  for base in 0 1234; do
    link_table $base
    z80dasm -g "0x$base" -o "d$base.asm" "q$base.bin" 2>/dev/null || { fail "z80dasm at $base"; continue; }
    got=$(instructions "d$base.asm")
    [ "$got" = "$want" ] || fail "z80dasm found $got instructions at $base, the table has $want"
    pasmo "d$base.asm" "d$base.bin" || { fail "pasmo over z80dasm's text at $base"; continue; }
    cmp "q$base.bin" "d$base.bin" || fail "round trip differs at base $base"
  done
  ;;
hex)
  need srec_info srec_cmp
  cp "$Z80_SOURCE/examples/hello/cstartup.s01" "$Z80_SOURCE/examples/hello/hello.s01" .
  for s in cstartup hello; do "$bin/qelz80" -S -r $s.s01 || fail "qelz80 $s exit $?"; done
  "$bin/tovik" -S -f "$xcl" cstartup.r01 hello.r01 -rt -o h -Ointel-standard=h.hex \
    -Ointel-extended=h.h86 -Omotorola=h.s19 -Oraw-binary=h.bin || fail "tovik exit $?"
  for f in h.hex h.h86; do srec_info "$f" -Intel >/dev/null || fail "srec_info $f"; done
  srec_info h.s19 -Motorola >/dev/null || fail "srec_info h.s19"
  srec_cmp h.hex -Intel h.h86 -Intel || fail "h.hex and h.h86 differ"
  srec_cmp h.hex -Intel h.s19 -Motorola || fail "h.hex and h.s19 differ"
  srec_cmp h.hex -Intel h.bin -Binary -offset 0 || fail "h.hex and h.bin differ"
  # The comparison itself must see a difference.
  sed '1s/^:10000000../:1000000000/' h.hex > bad.hex
  srec_cmp h.hex -Intel bad.hex -Intel -ignore-checksums >/dev/null 2>&1
  [ $? = 2 ] || fail "srec_cmp did not tell a changed byte"
  ;;
ucsim)
  need sz80
  cp "$Z80_SOURCE/examples/hello/hello.s01" "$here/peerio.s01" .
  for s in peerio hello; do "$bin/qelz80" -S -r $s.s01 || fail "qelz80 $s exit $?"; done
  "$bin/tovik" -S -f "$xcl" peerio.r01 hello.r01 -r -o x.d01 -Ointel-standard=x.hex ||
    fail "tovik exit $?"
  printf 'set error stack off\nrun\nquit\n' |
    timeout 60 sz80 -t z80 -I 'if=rom[0xFFFF],out=o.txt' x.hex >sz80.log 2>&1 || fail "sz80 exit $?"
  "$bin/rimz80-run" x.d01 -BATCH stdout > r.txt || fail "rimz80-run exit $?"
  [ "$(od -An -c r.txt)" = "$(od -An -c <<<'Hello')" ] || { fail "rimz80-run output"; od -c r.txt; }
  cmp o.txt r.txt || { fail "ucsim and rimz80-run differ"; od -c o.txt; }
  ;;
*) echo "unknown check $check"; exit 2 ;;
esac
[ $failures = 0 ] && echo "peers $check: all passed"
[ $failures = 0 ]
