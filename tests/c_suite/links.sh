#!/bin/bash
# The links of a compiled program: with the start-up and the library of its
# variant it links cleanly and runs to ?C_EXIT; without the library, or
# with the library of another variant, the link names a missing run-time
# symbol, fails and writes no debug output.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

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

# The run-time-model symbol names the library variant a module was
# compiled for: a 64180 object linked with the Z80 library names the
# variant it misses, though no instruction reads the symbol.
"$ucxz80" -S -v1 zero.c -o zero64.r01 || fail "zero.c -v1 does not compile"
link wrongmodel "$lib/cstartup.r01" zero64.r01 "$lib/clz80l.r01"
[ "$status" = 2 ] || fail "the wrong library: exit $status, not 2: $out"
grep -q '^Error\[e46\]: Undefined external "?CL64180L_4_06_L00" referred in zero' <<<"$out" ||
  fail "the wrong library: no e46 naming ?CL64180L_4_06_L00: $out"
[ ! -e wrongmodel.d01 ] || fail "the wrong library: wrongmodel.d01 written"

# The Z80 banked board: banked.c, the output helpers and far.c after a
# module that fills the first bank link cleanly, calls and function
# addresses reaching into the second bank (the simulated Z80 switches no
# banks, so the 64180 board runs this program).
suite="${Z80_SOURCE:?}/tests/c_suite"
"$bin/qelz80" -S "$suite/fill.s01" -o fill.r01 || fail "fill.s01 does not assemble"
for level in -z3 -z9 -s9; do
  for name in banked print far; do
    "$ucxz80" -S -mb $level -I"$suite/" "$suite/$name.c" -o "$name.r01" || fail "$name.c -mb $level does not compile"
  done
  rm -f banked.d01
  out=$("$bin/tovik" -f "$lib/lnkz80b.xcl" "$lib/cstartup.r01" fill.r01 banked.r01 print.r01 far.r01 \
    "$lib/clz80b.r01" -rt -o banked -l banked.map -xm 2>&1)
  status=$?
  [ "$status" = 0 ] || fail "banked across banks at $level: exit $status: $out"
  grep -q 'Error\[\|Warning\[' <<<"$out" && fail "banked across banks at $level: diagnostics: $out"
  grep -A5 'Module: banked ' banked.map | grep -qE '^ +CODE +CODE +0x1[0-9A-F]{4} ' ||
    fail "banked across banks at $level: banked.c's code is not in the second bank"
done

[ "$failures" = 0 ] && echo "the links passed"
exit $((failures > 0))
