#!/bin/bash
# The module-end passes keep what the code does: each module is emitted by
# codegen-harness graph at -z3 (as written) and at -z9 (tails merged, code
# factored), assembled with a driver that calls its functions, linked with
# the start-up and run in the simulator; both runs must print the same.
# The callee hh mixes its arguments and the accumulator into a sum, so a
# call too many, too few or with other arguments shows.
set -u
bin="${Z80_BUILD:?}/bin"
lib="$Z80_BUILD/ucxz80"
harness="$Z80_BUILD/tests/codegen-harness"
for p in "$bin/qelz80" "$bin/tovik" "$bin/rimz80-run" "$harness"; do [ -x "$p" ] || { echo "no $p"; exit 77; }; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

repeat() { local i; for i in $(seq 1 "$1"); do printf "$2" "$i"; done; }

# main calls the functions named, then prints A, the sum and the data in hex.
driver() {
  cat <<'EOF'
        NAME    run
        PUBLIC  main
        EXTERN  ?C_PUTCHAR
        RSEG    UDATA0
sum:    DEFS    2
g1:     DEFS    1
g2:     DEFS    1
g3:     DEFS    1
g4:     DEFS    1
g5:     DEFS    1
g6:     DEFS    1
g7:     DEFS    1
g8:     DEFS    1
g9:     DEFS    1
g10:    DEFS    1
s1:     DEFS    1
s2:     DEFS    1
s3:     DEFS    1
gw:     DEFS    2
        RSEG    RCODE
main:   LD      A,3
        LD      BC,0102H
        LD      DE,0304H
EOF
  for f in "$@"; do printf '        CALL    %s\n' "$f"; done
  cat <<'EOF'
        CALL    hex
        LD      A,(sum+1)
        CALL    hex
        LD      A,(sum)
        CALL    hex
        LD      HL,g1
        LD      B,15
bytes:  LD      A,(HL)
        PUSH    BC
        CALL    hex
        POP     BC
        INC     HL
        DJNZ    bytes
        LD      C,10
        CALL    ?C_PUTCHAR
        LD      HL,0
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
; sum := sum * 2 + DE + BC + A; A := the low byte of the sum.
hh:     PUSH    HL
        LD      HL,(sum)
        ADD     HL,HL
        ADD     HL,DE
        ADD     HL,BC
        ADD     A,L
        LD      L,A
        LD      (sum),HL
        POP     HL
        RET
EOF
}

# name, harness input, the functions main calls
run_both() {
  local name=$1 input=$2 out level
  shift 2
  local outputs=()
  for level in -z3 -z9; do
    {
      driver "$@"
      printf '%s\n' "$input" | "$harness" graph "$level" --result A --callee hh=0x1037 | sed 's/^[^|]*|//'
      echo '        END'
    } >run.s01
    "$bin/qelz80" -S run.s01 -o run.r01 >qelz80.log 2>&1 || { fail "$name $level: qelz80"; cat qelz80.log; return; }
    rm -f run.d01
    "$bin/tovik" -S -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" run.r01 "$lib/clz80l.r01" -rt -o run >tovik.log 2>&1 ||
      { fail "$name $level: tovik"; cat tovik.log; return; }
    out=$(timeout 60 "$bin/rimz80-run" run.d01 -BATCH stdout </dev/null) || { fail "$name $level: rimz80-run"; return; }
    outputs+=("$out")
  done
  [ "${outputs[0]}" = "${outputs[1]}" ] || fail "$name: -z3 printed ${outputs[0]}, -z9 ${outputs[1]}"
  # The -z9 text must really be another program, or the case shows nothing.
  [ "$(printf '%s\n' "$input" | "$harness" graph -z3 --result A --callee hh=0x1037)" != \
    "$(printf '%s\n' "$input" | "$harness" graph -z9 --result A --callee hh=0x1037)" ] || fail "$name: -z9 changed nothing"
}

run_both "set-up before ten calls" "$(echo 'FUNC f'; repeat 10 'LD DE,5\nLD BC,7\nCALL hh\nLD (g%d),A\n'; echo RET)" f
run_both "a site enters at the nearest load" \
  "$(printf 'FUNC f\nLD DE,5\nLD BC,7\nCALL hh\nLD (g1),A\nLD DE,9\nLD BC,7\nCALL hh\nLD (g2),A\nLD DE,5\nLD BC,7\nCALL hh\nLD (g3),A\nRET')" f
run_both "the run after ten calls" "$(echo 'FUNC f'; repeat 10 'LD DE,5\nLD BC,7\nCALL hh\nINC A\n'; echo RET)" f
twice=$(repeat 3 'INC B\nCALL hh\nINC A\n')
run_both "an instruction moves into one routine call only" \
  "$(printf 'FUNC f\n%s\nLD (g1),A\nRET\nFUNC g\n%s\nLD (g2),A\nRET' "$twice" "$twice")" f g
run_both "tails merged" \
  "$(printf 'FUNC f1\nLD (s1),A\nLD HL,4660\nLD (gw),HL\nINC A\nRET\nFUNC f2\nLD (s2),A\nLD HL,4660\nLD (gw),HL\nINC A\nRET\nFUNC f3\nLD (s3),A\nLD HL,4660\nLD (gw),HL\nINC A\nLD (g3),A\nRET')" \
  f1 f2 hh f3

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
