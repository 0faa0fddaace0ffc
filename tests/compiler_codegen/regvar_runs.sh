#!/bin/bash
# Register variables changed in every kind of register run right: the
# gtest CodegenRegisterVariables.EveryChangeInEveryRegister writes each of
# its functions as a module with the value the function must return (i
# starts as the int 1234, or its low byte); a driver calls them all and
# prints what each returned; the modules are assembled, linked with the
# start-up and run in the simulator.
set -u
bin="${Z80_BUILD:?}/bin"
lib="$Z80_BUILD/ucxz80"
tests="$Z80_BUILD/tests/compiler_codegen_tests"
for p in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$tests"; do [ -x "$p" ] || { echo "no $p"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
REGVAR_RUN_DIR="$work" "$tests" --gtest_filter='CodegenRegisterVariables.*' >gtest.log 2>&1 ||
  { echo "FAIL the gtest"; cat gtest.log; exit 1; }
cases=$(ls case*.s01 | sed 's/case\([0-9]*\)\.s01/\1/' | sort -n)
[ -n "$cases" ] || { echo "FAIL no cases written"; exit 1; }

# Each case module names g and the run-time routines it calls.
objects=()
for k in $cases; do
  src="case$k.s01"
  externs=$( (grep -q '(g)' "$src" && echo g; grep -q $'CALL\twork$' "$src" && echo work
              grep -o '?[A-Za-z_0-9]*' "$src" | grep -v '^?L[0-9]*$') | sort -u | paste -sd, -)
  if [ -n "$externs" ]; then
    sed "s/^        RSEG    CODE$/        EXTERN  $externs\n        RSEG    CODE/" "$src" >"m$k.s01"
  else
    cp "$src" "m$k.s01"
  fi
  "$bin/qelz80" -S -uu "m$k.s01" -o "m$k.r01" >qelz80.log 2>&1 || { echo "FAIL case $k: qelz80"; cat qelz80.log "m$k.s01"; exit 1; }
  objects+=("m$k.r01")
done

{
  cat <<'EOF'
        NAME    run
        PUBLIC  main,g,work
        EXTERN  ?C_PUTCHAR
EOF
  for k in $cases; do printf '        EXTERN  f%s\n' "$k"; done
  cat <<'EOF'
        RSEG    UDATA0
g:      DEFS    4
        RSEG    RCODE
main:
EOF
  for k in $cases; do
    width=$(sed -n '1s/^; expect \([A-Z]*\) .*/\1/p' "case$k.s01")
    printf '        LD      HL,1234\n        LD      (g),HL\n        LD      HL,99\n        LD      (g+2),HL\n'
    # SP=n pushes a word argument; the caller takes it off again.
    pushed=0
    for arg in $(sed -n '1s/^; expect [A-Z]* [0-9A-F]*//p' "case$k.s01"); do
      if [ "${arg%%=*}" = SP ]; then
        printf '        LD      HL,%s\n        PUSH    HL\n' "${arg#*=}"
        pushed=$((pushed + 1))
      else
        printf '        LD      %s,%s\n' "${arg%%=*}" "${arg#*=}"
      fi
    done
    printf '        CALL    f%s\n' "$k"
    for ((w = 0; w < pushed; ++w)); do printf '        INC     SP\n        INC     SP\n'; done
    if [ "$width" = HL ]; then
      printf '        PUSH    HL\n        LD      A,H\n        CALL    hex\n        POP     HL\n        LD      A,L\n'
    fi
    printf '        CALL    hex\n        LD      C,10\n        CALL    ?C_PUTCHAR\n'
  done
  cat <<'EOF'
        LD      HL,0
        RET
; A callee that keeps BC, DE, IX and IY, as the calling convention says.
work:   LD      HL,0FFFFH
        LD      A,55H
        RET
; A in two hex digits.
hex:    PUSH    AF
        RRCA
        RRCA
        RRCA
        RRCA
        CALL    digit
        POP     AF
digit:  AND     0FH
        ADD     A,90H
        DAA
        ADC     A,40H
        DAA
        LD      C,A
        JP      ?C_PUTCHAR
        END
EOF
} >run.s01
"$bin/qelz80" -S run.s01 -o run.r01 >qelz80.log 2>&1 || { echo "FAIL driver: qelz80"; cat qelz80.log; exit 1; }
"$bin/tovik" -S -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" run.r01 "${objects[@]}" "$lib/clz80l.r01" -rt -o run >tovik.log 2>&1 ||
  { echo "FAIL tovik"; cat tovik.log; exit 1; }
timeout 120 "$bin/rimz80-run" run.d01 -BATCH stdout -uu </dev/null | tr -d '\r' >got.txt || { echo "FAIL rimz80-run"; exit 1; }
for k in $cases; do sed -n '1s/^; expect [A-Z]* \([0-9A-F]*\).*/\1/p' "case$k.s01"; done >want.txt
failures=0
paste -d' ' want.txt got.txt | nl -v0 | while read -r n want got; do
  [ "$want" = "$got" ] || echo "FAIL line $n: want $want, got $got"
done | tee diffs.txt
[ -s diffs.txt ] && failures=$(wc -l <diffs.txt)
[ "$(wc -l <got.txt)" -eq "$(wc -l <want.txt)" ] || { echo "FAIL $(wc -l <got.txt) results for $(wc -l <want.txt) cases"; exit 1; }
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all $(wc -l <want.txt) passed"
