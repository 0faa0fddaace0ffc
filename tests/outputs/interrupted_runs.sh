#!/bin/bash
# Interrupted runs: SIGINT, SIGTERM and SIGHUP in turn, while the outputs
# are still being written, leave the previous run's good outputs byte for
# byte and no temporary file. qelz80 is stopped in the middle of a large
# source; tovik and rimz80-run, whose runs are too short to be caught so,
# get the signal from strace when they make their first temporary file
# (fchmod) and when they would put their outputs in place (rename).
set -u
bin="${Z80_BUILD:?}/bin"
for p in qelz80 tovik rimz80-run; do [ -x "$bin/$p" ] || { echo "no $bin/$p"; exit 77; }; done
xcl="${Z80_SOURCE:?}/examples/ucxz80/lnkz80"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export SOURCE_DATE_EPOCH=1700000000
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# Job control: a background job of a script would otherwise ignore SIGINT.
set -m

hidden() { ls -A | grep '^\.'; }

# after NAME STATUS WANT-STATUS FILES...: the files hold their saved bytes.
after() {
  local name=$1 status=$2 want=$3
  shift 3
  [ "$status" = "$want" ] || fail "$name: exit $status, expected $want"
  for f in "$@"; do cmp -s "$f" "$f.good" || fail "$name: $f changed"; done
  [ -z "$(hidden)" ] || { fail "$name: left $(hidden)"; rm -f ./.[!.]*; }
}

awk 'BEGIN { print " NAME big"; print " RSEG CODE"
             for (i = 0; i < 300000; i++) printf "L%d LD A,%d\n", i, i % 256
             print " END" }' > big.s01
"$bin/qelz80" -S big.s01 -l big || { echo "no fixture object"; exit 1; }
cp big.r01 big.r01.good
cp big.lst big.lst.good

for sig in INT TERM HUP; do
  "$bin/qelz80" -S big.s01 -l big &
  pid=$!
  # The outputs are temporary files from the start of the run.
  for _ in $(seq 1000); do [ -n "$(hidden)" ] && break; sleep 0.01; done
  [ -n "$(hidden)" ] || fail "qelz80 SIG$sig: no temporary file seen while it ran"
  kill -s $sig $pid
  wait $pid
  after "qelz80 SIG$sig" $? 3 big.r01 big.lst
done

if ! strace -o /dev/null true 2>/dev/null; then
  echo "skipped: the tovik and rimz80-run cases need strace"
else
  cp "$Z80_SOURCE/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" .
  "$bin/qelz80" -S -r cstartup.s01 && "$bin/qelz80" -S -r hello.s01 || fail "fixture objects"
  link=("$bin/tovik" -S -f "$xcl" cstartup.r01 hello.r01 -rt -o h -l h -xmse)
  "${link[@]}" || fail "fixture link"
  cp h.d01 h.d01.good
  cp h.lst h.lst.good
  printf 'an earlier log\n' > b.log
  cp b.log b.log.good
  for sig in INT TERM HUP; do
    at_open=(strace -f -o /dev/null -e trace=fchmod -e "inject=fchmod:signal=SIG$sig")
    # The rename is refused and the signal arrives in its place.
    at_rename=(strace -f -o /dev/null -e trace=/^rename -e "inject=/^rename:error=EINTR:signal=SIG$sig")
    for at in at_open at_rename; do
      declare -n strace_run=$at
      "${strace_run[@]}" "${link[@]}"
      after "tovik SIG$sig $at" $? 3 h.d01 h.lst
      "${strace_run[@]}" "$bin/rimz80-run" h.d01 -BATCH b.log >/dev/null
      after "rimz80-run SIG$sig $at" $? 1 b.log
    done
  done
fi

[ $failures = 0 ] && echo "all interrupted runs passed"
exit $((failures > 0))
