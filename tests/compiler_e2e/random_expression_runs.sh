#!/bin/bash
# Random expressions over operands of every integer type and float, in
# every place (parameters, locals, statics, array elements, members,
# constants), written by random_expressions.py for fixed seeds, compiled
# to the compiler's own object at several levels, linked, run in the
# simulator and compared with the host's C compiler computing the same
# values in the target's types.
# Arguments: the host C compiler.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
hostcc=${1:?host C compiler}
here="${Z80_SOURCE:?}/tests/compiler_e2e"
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

# run SEED PROCESSOR BOARD STARTUP LIBRARY OPTIONS...
run() {
  local seed=$1 processor=$2 board=$3 startup=$4 library=$5 what out
  shift 5
  [ $processor = - ] && processor=
  what="seed $seed $processor $*"
  rm -f r$seed.r01 r$seed.d01
  out=$("$ucxz80" -w $processor "$@" r$seed.c -o r$seed.r01 2>&1) || { fail "$what: $out"; return; }
  "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" r$seed.r01 "$lib/$library.r01" -rt -o r$seed \
    > link.out || { fail "$what: link: $(grep rror link.out | head -3)"; return; }
  timeout 120 "$bin/rimz80-run" r$seed.d01 -BATCH stdout $processor > r$seed.got 2>&1 </dev/null
  if ! cmp -s r$seed.want r$seed.got; then
    fail "$what: results differ from the host's"
    diff r$seed.want r$seed.got | head -4 | cut -c1-200
  fi
}

for seed in $(seq 1 16); do
  python3 "$here/random_expressions.py" $seed 40 > r$seed.c || { fail "seed $seed: no program"; continue; }
  "$hostcc" -DHOST -fwrapv -w -o r$seed.host r$seed.c || { fail "host build of seed $seed"; continue; }
  ./r$seed.host > r$seed.want || { fail "host run of seed $seed"; continue; }
  for options in -z0 -z4 -s3 -z9 -s9; do run $seed - lnkz80 cstartup clz80l $options; done
  run $seed -v1 lnk64 cstartup64 cl64180l -z6
done

[ "$failures" = 0 ] && echo "all random expressions agree"
exit $((failures > 0))
