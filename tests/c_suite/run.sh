#!/bin/bash
# The C suite on one board: every program NAME.c here is compiled by ucxz80
# at each level of the board, linked by tovik with the output helpers
# (print.c), the board's start-up and its library variant, and run in the
# simulator to ?C_EXIT. What it prints, followed by "exit N" for main's
# result, must be NAME.expected byte for byte, at every level alike.
#
# run.sh BOARD: BOARD is one of the board lines below.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
suite="${Z80_SOURCE:?}/tests/c_suite"
for tool in qelz80 tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

# board: command file, start-up, library, compiler and simulator options,
# levels. The Z80 large board runs every level at which a pass of the code
# generator comes in (peephole at 6, branches at 7, register contents and
# liveness at 8 and 9), the restart-vector entries, the debug records
# (-r, whose types the linker checks), the autos in one static area (-d;
# the suite's recursive functions keep their values in parameters, which
# stay in the frame), the undocumented halves of IX and IY (-uu, which
# the simulator is then told of), the register variables of the
# alternate set (-ua) and the optimizer's removal of unreachable code
# with its jump clean-up (letters E and J); the others the levels of the
# road, and the banked 64180 board also its restart vectors and debug
# records, and the 64180 large board the register variables of the
# alternate set too.
board=${1:?usage: run.sh BOARD}
case $board in
  lnkz80) startup=cstartup library=clz80l cc=() sim=() levels="-z0 -z3 -z6 -z7 -z8 -z9 -s3 -s6 -s8 -s9 -z9_-ur -z9_-r -z9_-d -s9_-uu -s9_-ua -z9_-ua -s9EJ" ;;
  lnkz80b) startup=cstartup library=clz80b cc=(-mb) sim=() levels="-z3 -z9 -s9" ;;
  lnk64) startup=cstartup64 library=cl64180l cc=(-v1) sim=(-v1) levels="-z3 -z9 -s9 -s9_-uu -s7_-ua -s9_-ua" ;;
  lnk64b) startup=cstartup64 library=cl64180b cc=(-v1 -mb) sim=(-v1) levels="-z3 -z9 -s9 -z9_-ur -s9_-r" ;;
  *) echo "FAIL: unknown board $board"; exit 1 ;;
esac

# The modules a program is linked with besides itself and print.c.
declare -A modules=([banked]="far")
# On the banked 64180 board, whose simulator switches the banks, banked.c
# is linked with a module that fills the first bank: main and the output
# helpers lie in the second bank, the calls cross between the two, and the
# banks' contents are loaded side by side, whichever comes first.
leading=()
if [ "$board" = lnk64b ]; then
  "$bin/qelz80" -S "$suite/fill.s01" -o fill.r01 > fill.out 2>&1 || fail "fill.s01: $(cat fill.out)"
  leading=(fill.r01)
fi

# compile NAME LEVEL...: NAME.r01 from NAME.c, or a failure.
compile() {
  local name=$1 out
  shift
  out=$("$ucxz80" -S -I"$suite/" "${cc[@]}" "$@" "$suite/$name.c" -o "$name.r01" 2>&1) ||
    { fail "$name.c ${cc[*]} $*: $out"; return 1; }
}

for level in $levels; do
  options=(${level//_/ })
  compile print "${options[@]}" || continue
  for source in "$suite"/*.c; do
    name=$(basename "$source" .c)
    [ -e "$suite/$name.expected" ] || continue
    what="$name.c on $board at ${options[*]}"
    objects=("$name.r01" print.r01)
    [ "$name" = banked ] && objects=("$name.r01" "${leading[@]}" print.r01)
    compile "$name" "${options[@]}" || continue
    for extra in ${modules[$name]:-}; do
      compile "$extra" "${options[@]}" || continue 2
      objects+=("$extra.r01")
    done
    rm -f "$name.d01"
    "$bin/tovik" -S -f "$lib/$board.xcl" "$lib/$startup.r01" "${objects[@]}" "$lib/$library.r01" \
      -rt -o "$name" > link.out 2>&1 || { fail "$what: link: $(cat link.out)"; continue; }
    # Host mode prints the program's output, then DE, where exit leaves
    # main's result; its status is 0 only when the run ended at ?C_EXIT.
    undocumented=()
    [[ " ${options[*]} " == *" -uu "* ]] && undocumented=(-uu)
    run=$(timeout 120 "$bin/rimz80-run" --host --timeout 60 --go --reg DE "$name.d01" "${sim[@]}" "${undocumented[@]}" \
      2>run.err </dev/null)
    status=$?
    [ "$status" = 0 ] || { fail "$what: rimz80-run exit $status: $(cat run.err)"; continue; }
    de=${run##*DE=}
    [ "${#de}" = 4 ] || { fail "$what: no DE line in: $run"; continue; }
    result=$((16#$de))
    ((result >= 32768)) && result=$((result - 65536))
    got="${run%DE=*}exit $result"
    if [ "$got" != "$(cat "$suite/$name.expected")" ]; then
      fail "$what: the output differs:
$(diff <(printf '%s\n' "$got") "$suite/$name.expected")"
    fi
  done
done

# The clean-up passes only ever take code away: passes.c is no larger at
# -z9 than at -z3.
code_size() {
  "$ucxz80" -S "${cc[@]}" "$1" "$suite/passes.c" -o size.r01 -l size.lst > /dev/null 2>&1 &&
    sed -n 's/^Code size: //p' size.lst
}
if [ "$board" = lnkz80 ]; then
  small=$(code_size -z3) big=$(code_size -z9)
  [ -n "$small" ] && [ -n "$big" ] && [ "$big" -le "$small" ] ||
    fail "passes.c: code size ${big:-?} at -z9 against ${small:-?} at -z3"
fi

[ "$failures" = 0 ] && echo "the C suite passed on $board"
exit $((failures > 0))
