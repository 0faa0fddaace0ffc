#!/bin/sh
# The list-selection dialog through rimz80-run: g names two functions of
# classes.d01, listed as int g(int) (0050h) and int g(void) (0040h). In host
# mode the candidates go to stderr and each --select answers the next
# dialog; with none left the dialog is cancelled and the evaluation says so.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
"$mkd01" "$Z80_SOURCE/tests/simulator_expr/fixtures/classes.d01.txt" classes.d01 || exit 1
tab=$(printf '\t')

# run_select "description" "wanted stdout" run-arguments...: the session
# ends with status 0 (a failed evaluation is only reported).
run_select() {
  what=$1 want=$2
  shift 2
  got=$("$run" --host "$@" classes.d01 2>err.txt)
  rc=$?
  [ "$got" = "$want" ] || { printf '%s:\n  got  [%s]\n  want [%s]\n' "$what" "$got" "$want"; fail=1; }
  [ $rc -eq 0 ] || { echo "$what: exit status $rc, want 0"; fail=1; }
}

# The candidates, as the dialog lists them.
listed() {
  sed -n '/^Resolve ambiguity:$/,$p' err.txt | grep '^  [0-9]' | tr '\n' '|'
}
candidates="  1  int  g(int  )|  2  int  g(void)|"

run_select "--select 2" "0${tab}0x40" --select 2 --eval g
[ "$(listed)" = "$candidates" ] || { echo "--select 2: listed [$(listed)]"; cat err.txt; fail=1; }
run_select "--select 1" "0${tab}0x50" --select 1 --eval g
run_select "answers in order" "0${tab}0x40
0${tab}0x50" --select 2 --select 1 --eval g --eval g
run_select "no --select" "123${tab}Error[123]: Operation aborted by user " --eval g
grep -q '^  cancelled$' err.txt || { echo "no --select: no cancel on stderr"; cat err.txt; fail=1; }
run_select "a line past the list" "123${tab}Error[123]: Operation aborted by user " --select 3 --eval g

out=$("$run" --host --select 0 classes.d01 2>&1)
[ $? -eq 64 ] || { echo "--select 0: not a usage error: $out"; fail=1; }
exit $fail
