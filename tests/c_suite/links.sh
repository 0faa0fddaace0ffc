#!/bin/bash
# The links of a compiled program: with the start-up and the library of its
# variant it links cleanly and runs to ?C_EXIT; without the library the
# link names a missing run-time symbol, fails and writes no debug output.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

printf 'int main(void){return 0;}\n' > zero.c
"$ucxz80" -S zero.c -o zero.r01 || fail "zero.c does not compile"

# link NAME OBJECTS...: tovik with the Z80 large command file; its output
# in $out, its status in $status.
link() {
  local name=$1
  shift
  rm -f "$name.d01"
  out=$("$bin/tovik" -f "$lib/lnkz80.xcl" "$@" -rt -o "$name" 2>&1)
  status=$?
}

link good "$lib/cstartup.r01" zero.r01 "$lib/clz80l.r01"
[ "$status" = 0 ] || fail "the clean link: exit $status: $out"
grep -q 'Error\[\|Warning\[' <<<"$out" && fail "the clean link: diagnostics: $out"
run=$(timeout 60 "$bin/rimz80-run" --host --timeout 30 --go --reg DE good.d01 2>/dev/null </dev/null)
status=$?
[ "$status" = 0 ] && [ "$run" = "DE=0000" ] || fail "the clean run: exit $status: $run"

link nolib "$lib/cstartup.r01" zero.r01
[ "$status" = 2 ] || fail "no library: exit $status, not 2: $out"
grep -qE '^Error\[e46\]: Undefined external "(\?[A-Z0-9_]+|exit)"' <<<"$out" ||
  fail "no library: no e46 naming a run-time symbol: $out"
[ ! -e nolib.d01 ] || fail "no library: nolib.d01 written"

[ "$failures" = 0 ] && echo "the links passed"
exit $((failures > 0))
