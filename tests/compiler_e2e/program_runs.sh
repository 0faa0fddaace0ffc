#!/bin/bash
# Compiled programs run in the simulator: calls (direct, through pointers,
# with stacked and struct arguments, recursive, and every call banked in the
# banked model), comparisons of every size and signedness against
# variables and constants, the switch forms (dense and value tables of
# int, unsigned, char and long, test chains at the types' extremes,
# fall-through, a register variable switched on), and addition and
# subtraction of every size (floats through the run-time routines) with
# pointer arithmetic. Each check of a
# program prints the next letter from A when it holds and a dash when not.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
programs="$(dirname "$0")/programs"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

# expected SOURCE: the letters of its checks, one for each "ck(" call.
expected() {
  local n text="" i
  n=$(grep -o '\<ck(' "$1" | wc -l)
  n=$((n - 1))  # the definition
  for ((i = 0; i < n; i++)); do text+=$(printf "\\$(printf '%03o' $((65 + i)))"); done
  printf '%s' "$text"
}

while read -r processor model board startup library; do
  [ "$model" = - ] && model=
  [ "$processor" = - ] && processor=
  for program in calls compare switch add regvars; do
    cp "$programs/$program.c" .
    want=$(expected $program.c)
    for options in "" -s3 -s6 -z6 -s9 -z9 -ur; do
      rm -f $program.r01 $program.d01
      out=$("$ucxz80" $processor $model $options $program.c 2>&1) ||
        { fail "$program.c $processor $model $options: $out"; continue; }
      "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" $program.r01 "$lib/$library.r01" -rt -o $program \
        > link.out || { fail "$program.c $processor $model $options: link: $(cat link.out)"; continue; }
      run=$(timeout 60 "$bin/rimz80-run" $program.d01 -BATCH stdout $processor 2>&1 </dev/null)
      [ "$run" = "$want" ] || fail "$program.c $processor $model $options: printed $run, not $want"
    done
  done
done <<'MODELS'
- - lnkz80 cstartup clz80l
- -mb lnkz80b cstartup clz80b
-v1 - lnk64 cstartup64 cl64180l
-v1 -mb lnk64b cstartup64 cl64180b
MODELS

# The assembler output of each program, assembled and linked, gives the
# bytes of the compiler's own object: each label once and where the jumps
# to it lead, and with -d the autos at their places in the static area.
mkdir -p asm
for program in calls compare switch add regvars; do
  for options in "" -s9 -z9 "-d -w"; do
    rm -f $program.r01 asm/$program.r01
    "$ucxz80" $options -a asm/$program.s01 $program.c > /dev/null 2>&1 || { fail "$program.c $options -a: exit $?"; continue; }
    (cd asm && "$bin/qelz80" $program.s01 > qelz80.out 2>&1) ||
      { fail "$program.c $options: the assembler output does not assemble: $(grep Error asm/qelz80.out | head -3)"; continue; }
    for object in $program.r01 asm/$program.r01; do
      "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" $object "$lib/clz80l.r01" -Fraw-binary -o ${object%.r01}.bin \
        > link.out || fail "$program.c $options: link $object: $(cat link.out)"
    done
    cmp -s $program.bin asm/$program.bin || fail "$program.c $options: the assembled output differs from the object"
  done
done

[ "$failures" = 0 ] && echo "all program runs passed"
exit $((failures > 0))
