#!/bin/sh
# rimz80-run --break takes C expressions as locations.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
make_d01 hello
check_break() {
  "$run" --host --break "$1" --go hello.d01 >out.txt 2>err.txt
  rc=$?
  if [ $rc -ne 2 ] || ! grep -q "$2" err.txt; then
    echo "--break $1: rc $rc, want 2 and \"$2\""; cat err.txt; fail=1
  fi
}
check_break 10 "Break at 000A"
check_break "(1<<3)+2" "Break at 000A"
check_break 0x0B "Break at 000B"
"$run" --host --break zz --list-breaks hello.d01 >out.txt 2>err.txt
if ! grep -q 'Error\[36\]: Illegal location description: "zz"; ignored' err.txt; then
  echo "--break zz: missing error 36"; cat err.txt; fail=1
fi
if [ -s out.txt ]; then echo "--break zz: a breakpoint was listed"; cat out.txt; fail=1; fi
exit $fail
