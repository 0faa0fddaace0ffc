#!/bin/sh
# End-to-end runs of rimz80-run: batch runs to the exit label, time-outs,
# HALT, illegal instructions, terminal input and output, breakpoints through
# the host, and the start-up checks of the run-time library's labels, each
# with its exact output and exit status.
RUN="$Z80_BUILD/bin/rimz80-run"
MKD01="$Z80_BUILD/tests/mkd01"
FIXTURES="$Z80_SOURCE/tests/simulator/fixtures"
[ -x "$RUN" ] || { echo "no $RUN"; exit 1; }
[ -x "$MKD01" ] || { echo "no $MKD01"; exit 1; }
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME STATUS EXPECTED-STDOUT ARGS...: the exit status and the whole
# standard output (standard input from in.txt).
expect() {
  name=$1 status=$2 expected=$3
  shift 3
  "$RUN" "$@" < in.txt > out.txt 2> err.txt
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  printf '%b' "$expected" > want.txt
  cmp -s out.txt want.txt || { fail "$name: standard output differs"; od -c out.txt | head -8; }
}

holds() {
  grep -qF -- "$3" "$2" || { fail "$1: $2 lacks \"$3\""; head -20 "$2"; }
}

# module NAME: NAME.d01 of one assembler-level module whose symbols and
# bytes come on standard input.
module() {
  name=$1
  { echo "header 17 5 124"; echo "t_end"; echo "module $name proc=0x00"; echo "t_aux w:1"
    cat; echo "end"; echo "eof"; } > "$name.txt"
  "$MKD01" "$name.txt" "$name.d01" || fail "$name: mkd01 failed"
}

label() { echo "t_symbol_def b:1 w:${3:-1} l:$2 s1:$1 w:0 b:0"; }

: > in.txt
"$MKD01" "$FIXTURES/hello.d01.txt" hello.d01 || fail "hello: mkd01 failed"
"$MKD01" "$FIXTURES/cmain.d01.txt" cmain.d01 || fail "cmain: mkd01 failed"
{ label ?C_PUTCHAR 0x0002; echo "t_org b:1 l:0"; echo "bytes 18 FE C9"; } | module loop
{ echo "t_org b:1 l:0"; echo "bytes 18 FE"; } | module notermio
{ label ?C_PUTCHAR 0x0001; echo "t_org b:1 l:0"; echo "bytes 76 C9"; } | module haltio
{ label ?C_PUTCHAR 0x0002; echo "t_org b:1 l:0"; echo "bytes ED 00 C9"; } | module illop
{ label ?C_GETCHAR 0x0013; label ?C_PUTCHAR 0x0014; label ?C_EXIT 0x0015; echo "t_org b:1 l:0"
  echo "bytes 31 00 F0 16 03 CD 13 00 CD 14 00 15 20 F7 C3 15 00 00 00 C9 C9 76"; } | module echo3
{ label ?C_PUTCHAR 0x0002; label ?C_STACK_OVERFLOW 0x0003; echo "t_org b:1 l:0"
  echo "bytes 18 FE C9 C9"; } | module noaddr
{ label ?C_PUTCHAR 0x0002 0; echo "t_org b:1 l:0"; echo "bytes 18 FE C9"; } | module badput
{ label ?C_PUTCHAR 0x0010; label ?C_STACK_OVERFLOW 0x0011; label ?C_OVERFLOW_ADDR 0x0020
  echo "t_org b:1 l:0"; echo "bytes 31 00 F0 CD 11 00 76"; echo "t_org b:1 l:0x10"; echo "bytes C9 C9"
  echo "t_org b:1 l:0x20"; echo "bytes 1A 00"; } | module overflow
# hello without its labels at 0006h and 0020h.
grep -v 's1:loop\|s1:message' "$FIXTURES/hello.d01.txt" > plain.txt
"$MKD01" plain.txt plain.d01 || fail "plain: mkd01 failed"
printf ':020000003E05BB\n:010002007687\n:00000001FF\n' > halt.hex

# --- batch runs ---------------------------------------------------------------------
expect batch-hello 0 'Hello\n' hello.d01 -BATCH stdout
expect batch-cmain 0 '' cmain.d01 -BATCH stdout
expect batch-timeout 3 '\n\n*** TIME OUT !!! ***\n\n  PROGRAM ABORTED\n' loop.d01 -BATCH stdout -MAX_CC 100000
expect batch-notermio 2 '\n*** NO TERMIO LOADED !!! ***\n\n  PROGRAM ABORTED\n' notermio.d01 -BATCH stdout
expect batch-halt 4 'Error[130]: "HALT instruction at 0000"\n' haltio.d01 -BATCH stdout
expect batch-illegal 5 'Error[131]: Illegal opcode found on address: 0\n' illop.d01 -BATCH stdout
printf 'ab\n' > in.txt
expect batch-echo 0 'ab\n' echo3.d01 -BATCH stdout
: > in.txt
"$RUN" echo3.d01 -BATCH stdout < /dev/null > out.txt
[ $? -eq 0 ] || fail "batch-echo-eof: status $?"
expect batch-no-overflow-addr 1 '\nFatal error[37]: ?C_OVERFLOW_ADDR label missing\n\n' noaddr.d01 -BATCH stdout
expect batch-putchar-outside-code 1 '\nFatal error[31]: Illegal terminal emulation loaded\n\n' badput.d01 -BATCH stdout
expect batch-overflow 2 'Warning[19]: Possible stack overflow at address 1A\n' overflow.d01 -BATCH stdout

# --- host mode ------------------------------------------------------------------------
expect host-hello 0 'Hello\nCYCLES=455\n' --host --go --reg CYCLES hello.d01
holds host-hello err.txt "program EXIT reached"
expect host-hello-hd64180 0 'Hello\nCYCLES=387\n' --host --go --reg CYCLES hello.d01 -v1 -nommu
printf 'ab\n' > in.txt
expect host-echo 0 'ab\n' --host --go echo3.d01
: > in.txt
expect flags-hello 0 'flags: 0 1 0 1 1 1 0 0\n' --host --flags hello.d01
expect flags-cmain 0 'flags: 1 1 0 1 1 1 1 1\n' --host --flags cmain.d01
expect host-halt 4 'A=05\nCYCLES=7\n' --host --go --reg A --reg CYCLES halt.hex
holds host-halt err.txt "Warning[16]: Only assembler level debugging available"
holds host-halt err.txt "Warning[12]: Exit label missing"
holds host-halt err.txt "HALT instruction at 0002"

# --- breakpoints through the host -------------------------------------------------------
expect break-plain 2 '+ 06   [1]   Memory, "F"\n' --host --break 06 --go --list-breaks plain.d01
holds break-plain err.txt "Break at 0006"
expect break-label 2 '+ 06   [1]   Memory, "F"\n' --host --break 06 --go --list-breaks hello.d01
holds break-label err.txt "Break at loop"
# A location is a C expression: an assembler label is a #-name, listed with
# its module.
expect break-putchar 2 'H+ #HELLO\\?C_PUTCHAR   [1]   Memory, "F"\n' --host --break '#?C_PUTCHAR' --go --list-breaks hello.d01
holds break-putchar err.txt "Break at ?C_PUTCHAR"
expect break-conflict 0 '+ 06   [1]   Memory, "F"\n' --host --break 06 --break 06 --list-breaks hello.d01
holds break-conflict err.txt 'Error[30]: Conflict with breakpoint definition no 1; ignored'
expect break-usage 64 '' --break 06 hello.d01

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all rimz80-run checks passed"
