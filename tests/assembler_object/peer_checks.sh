#!/bin/sh
# Peers read what qelz80 writes: pasmo assembles the same ASEG program to
# the same code bytes, and the linker's loader accepts the objects.
# Usage: peer_checks.sh pasmo|tovik
build="${Z80_BUILD:?}"
qelz80="$build/bin/qelz80"
r01dump="$build/tests/r01dump"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1

program() {
  cat <<'SRC'
 ORG 100H
START LD SP,0FFFEH
 LD HL,TABLE
 LD B,4
LOOP LD A,(HL)
 ADD A,(IX+3)
 LD (IY-2),A
 INC HL
 DJNZ LOOP
 JR NZ,START
 CALL SUBR
 JP START
SUBR PUSH IX
 EX AF,AF'
 SBC HL,DE
 OUT (12H),A
 POP IX
 RET
TABLE DEFB 1,2,3,'A'
 DEFW 1234H,TABLE
SRC
}

code_of() {
  "$r01dump" "$1" | sed -n 's/^  code //p'
}

case "$1" in
pasmo)
  command -v pasmo >/dev/null 2>&1 || exit 77
  { program; echo " END"; } > t.s01
  "$qelz80" -S t.s01 || { echo "qelz80 failed"; exit 1; }
  ours=$(code_of t.r01) || { echo "object does not read back"; exit 1; }
  program > p.asm
  pasmo --bin p.asm p.bin >/dev/null || { echo "pasmo failed"; exit 1; }
  theirs=$(od -An -tx1 -v p.bin | tr 'a-f' 'A-F' | tr -s ' \n' '  ' | sed 's/^ //; s/ $//')
  if [ "$ours" != "$theirs" ]; then
    echo "qelz80: $ours"
    echo "pasmo:  $theirs"
    exit 1
  fi
  ;;
tovik)
  tovik="$build/bin/tovik"
  [ -x "$tovik" ] || { echo "FAIL: not built"; exit 1; }
  status=0
  i=0
  for source in " NAME T| NOP| END" " NOP| END" " DEFB 0x1F,101B,17Q,0FFH,\$FF,%101,@17,'A'| END" \
                " ORG 100H| LD A,5| CALL 1234H| END" "X NOP| DEFD 0,1,2| ALIGN 2,0FFH| END"; do
    i=$((i + 1))
    printf '%s\n' "$source" | tr '|' '\n' > m$i.s01
    "$qelz80" -S -c# m$i.s01 || { echo "qelz80 failed on: $source"; status=1; continue; }
    out=$("$tovik" -S -cz80 -d m$i.r01 2>&1)
    rc=$?
    if [ $rc -ne 0 ] || printf '%s' "$out" | grep -q 'Error\['; then
      echo "tovik refused m$i.r01 ($source): exit $rc"
      printf '%s\n' "$out"
      status=1
    fi
  done
  exit $status
  ;;
*)
  echo "usage: peer_checks.sh pasmo|tovik"
  exit 2
  ;;
esac
