#!/bin/bash
# Differential run of the call tables, for a developer to run by hand: the
# programs tests/compiler_e2e/call_tables.py writes for seeds FIRST,
# FIRST+1, ... (functions of 0 to 6 parameters of every kind, called
# every way), their values computed by the host's C compiler, each
# compiled by ucxz80 at every level named, linked with the run-time
# library and run in the simulator, and the output compared. Prints one
# line for each program and level that fails to compile, link or agree
# (with the first line that differs), and a closing count; exits 1 when
# one failed.
#
# call_tables.sh BUILD [COUNT [FIRST [LEVELS]]]
#   BUILD   the build directory (with bin/ucxz80, bin/tovik, bin/rimz80-run)
#   COUNT   programs (default 20), FIRST the first seed (default 1)
#   LEVELS  the levels to compile at (default "-s0 -s3 -s6 -s9 -z9"); a
#           level carries further options joined by _ ("-s9_-uu -z9_-d");
#           with -uu the simulator runs the undocumented registers too
# Environment: BOARD (lnkz80, the default, lnkz80b, lnk64 or lnk64b), JOBS
# (programs at once, default 3), FUNCS and CALLS (functions and calls a
# program, default 8 and 14), OLD=0 (no old-style definitions), HOSTCC
# (default cc), KEEP (a directory that keeps the failing programs and both
# outputs).
set -u
build=$(cd "${1:?build directory}" && pwd) || exit 1
count=${2:-20}
first=${3:-1}
levels=${4:--s0 -s3 -s6 -s9 -z9}
here=$(cd "$(dirname "$0")/../.." && pwd)
generator="$here/tests/compiler_e2e/call_tables.py"
for tool in ucxz80 tovik rimz80-run; do [ -x "$build/bin/$tool" ] || { echo "no $build/bin/$tool"; exit 2; }; done
case ${BOARD:=lnkz80} in
  lnkz80) board="lnkz80 cstartup clz80l" ;;
  lnkz80b) board="lnkz80b cstartup clz80b -mb" ;;
  lnk64) board="lnk64 cstartup64 cl64180l -v1" ;;
  lnk64b) board="lnk64b cstartup64 cl64180b -v1 -mb" ;;
  *) echo "unknown board $BOARD"; exit 2 ;;
esac
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
export build levels generator work board HOSTCC=${HOSTCC:-cc} FUNCS=${FUNCS:-8} CALLS=${CALLS:-14} KEEP=${KEEP:-}

one() {
  local seed=$1 lib="$build/ucxz80" dir="$work/$1" options out failed=0
  local xcl startup library cc processor undocumented name="seed $1"
  read -r xcl startup library cc <<< "$board"
  processor=${cc%% *}
  [ "$processor" = -v1 ] || processor=
  mkdir -p "$dir" && cd "$dir" || return
  # With -d the autos are static, so that a function calling itself
  # overwrites its caller's: those levels take the program without
  # recursion (the same seed otherwise).
  for variant in 1 0; do
    RECURSION=$variant python3 "$generator" "$seed" "$FUNCS" "$CALLS" > r$variant.c || { echo "$name: no program"; return; }
    "$HOSTCC" -DHOST -funsigned-char -fwrapv -w -o host r$variant.c || { echo "$name: host build failed"; return; }
    ./host > want$variant 2> /dev/null || { echo "$name: the host program failed"; return; }
  done
  for options in $levels; do
    variant=1
    [[ "_${options}_" == *_-d_* ]] && variant=0
    cp r$variant.c r.c && cp want$variant want
    rm -f r.r01 r.d01
    if ! out=$("$build/bin/ucxz80" -w $cc ${options//_/ } r.c -o r.r01 2>&1); then
      echo "$name $options: $(echo "$out" | head -3 | tr '\n' ' ')"; failed=1; continue
    fi
    if ! "$build/bin/tovik" -f "$lib/$xcl.xcl" "$lib/$startup.r01" r.r01 "$lib/$library.r01" -rt -o r > link.out 2>&1; then
      echo "$name $options: link: $(grep -i error link.out | head -2 | tr '\n' ' ')"; failed=1; continue
    fi
    undocumented=
    [[ "_${options}_" =~ _-u[a-z]*u[a-z]*_ ]] && undocumented=-uu
    timeout 120 "$build/bin/rimz80-run" r.d01 -BATCH stdout $processor $undocumented > got 2>&1 < /dev/null
    if ! cmp -s want got; then
      echo "$name $options: differs: $(diff want got | grep '^[<>]' | head -2 | cut -c1-100 | tr '\n' ' ')"; failed=1
      [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp got "$KEEP/$seed$options.got"
    fi
  done
  [ $failed = 1 ] && [ -n "$KEEP" ] && mkdir -p "$KEEP" && cp r1.c "$KEEP/$seed.c" && cp want1 "$KEEP/$seed.want" &&
    cp r0.c "$KEEP/$seed.norec.c" && cp want0 "$KEEP/$seed.norec.want"
  cd "$work" && rm -rf "$dir"
}
export -f one

seq "$first" $((first + count - 1)) > "$work/units"
xargs -P "${JOBS:-3}" -L1 bash -c 'one "$0"' < "$work/units" > "$work/report"
sort -V "$work/report"
bad=$(cut -d' ' -f1,2 "$work/report" | sort -u | grep -c . || true)
echo "$((count - bad)) passed, $bad failed of $count programs"
[ "$bad" = 0 ]
