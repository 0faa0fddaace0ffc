#!/bin/sh
# The vorda-fixture program: exact bytes of two small modules, and a script
# with a bad token that must name its file and line and write nothing.
set -u
tool="$Z80_BUILD/tests/vorda-fixture"
[ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

expect_bytes() {  # script-text expected-hex
  printf '%s\n' "$1" > "$work/in.txt"
  rm -f "$work/out.r01"
  if ! "$tool" "$work/in.txt" "$work/out.r01"; then
    echo "FAIL: vorda-fixture failed on: $1"; status=1; return
  fi
  got=$(od -An -tx1 -v "$work/out.r01" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')
  if [ "$got" != "$2" ]; then
    echo "FAIL: $1"; echo "  expected: $2"; echo "  got:      $got"; status=1
  fi
}

expect_bytes 'restart 01 05 03 00 01 01 64 s1"" 3F crc FF' \
  '01 05 03 00 01 01 64 00 3f c3 3a ff'
expect_bytes '# module "m" with a target word
restart 01 05 03 10 01 01 64 s1"m"
54 n2:0x1700 s1""   # t_aux_1
3F crc FF' \
  '01 05 03 10 01 01 64 01 6d 54 17 00 00 3f d6 d9 ff'
expect_bytes 'var:300 n4:1 s2"a b" sv"\x41\"" crc!' \
  'ac 02 00 00 00 01 00 03 61 20 62 02 41 22 b7 60'

printf 'restart 01\n05 zz 03\n' > "$work/bad.txt"
if "$tool" "$work/bad.txt" "$work/bad.r01" 2> "$work/err.txt"; then
  echo "FAIL: a bad token was accepted"; status=1
else
  code=$?
  [ "$code" -eq 1 ] || { echo "FAIL: exit $code, expected 1"; status=1; }
fi
grep -q "bad.txt:2:" "$work/err.txt" || { echo "FAIL: message lacks file and line:"; cat "$work/err.txt"; status=1; }
[ ! -e "$work/bad.r01" ] || { echo "FAIL: a file was written"; status=1; }
exit $status
