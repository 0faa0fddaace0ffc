#!/bin/bash
# The demo of the README's first command, run against the build's programs
# in a directory of its own: it ends with the C hello's line printed three
# times, once for each of -z3, -z9 and -s9, and exits 0.
set -u
build="${Z80_BUILD:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/bin" "$build/ucxz80" "$build/lib" "$work/"
out=$(bash "${Z80_SOURCE:?}/examples/demo.sh" "$work" 2>/dev/null </dev/null)
status=$?
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
[ "$status" = 0 ] || fail "demo.sh exit $status"
line='Hello from C: 1+2+...+100 = 5050'
[ "$(grep -cxF "$line" <<<"$out")" = 3 ] || fail "not three lines '$line' in: $out"
[ "$(tail -1 <<<"$out")" = "$line" ] || fail "the demo does not end with the C hello: $out"
grep -qx 'Hello' <<<"$out" || fail "no Hello of the assembler demo in: $out"
[ "$failures" = 0 ] && echo "demo passed"
exit $((failures > 0))
