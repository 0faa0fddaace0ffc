#!/bin/sh
# End-to-end runs of rimz80-run on small Intel hex and S-record files:
# loading, register and memory output, command-line and load faults with
# their exact texts and exit statuses.
RUN="$Z80_BUILD/bin/rimz80-run"
[ -x "$RUN" ] || { echo "no $RUN"; exit 1; }
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect NAME STATUS EXPECTED-STDOUT ARGS...: the run's exit status and its
# whole standard output.
expect() {
  name=$1 status=$2 expected=$3
  shift 3
  "$RUN" "$@" > out.txt 2> err.txt
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  printf '%b' "$expected" > want.txt
  cmp -s out.txt want.txt || { fail "$name: standard output differs"; od -c out.txt | head -8; }
}

# holds NAME FILE TEXT: the file has a line that is exactly TEXT.
holds() {
  grep -qxF -- "$3" "$2" || { fail "$1: $2 lacks \"$3\""; head -20 "$2"; }
}

printf ':020000003E05BB\n:010002007687\n:00000001FF\n' > halt.hex
printf 'S10600003E057640\nS9030000FC\n' > halt.s19
cp halt.hex x.hex
printf ':020000003e05BB\n:010002007687\n:00000001FF\n' > lower.hex
printf 'X' > unknown.hex
printf ':020000003E05BC\n:00000001FF\n' > checksum.hex
printf 'S30900000000000000F6\nS9030000FC\n' > s3.s19
printf 'S10600003E057641\nS9030000FC\n' > s1checksum.s19

ILLEGAL='\nFatal error[4]: Illegal option\n\n'
expect max_cc_letter 1 "$ILLEGAL" x.hex -MAX_CC 12x
expect max_cc_wide 1 "$ILLEGAL" x.hex -MAX_CC 4294967296 -BATCH stdout
expect max_cc_without_batch 1 "$ILLEGAL" x.hex -MAX_CC 100
expect f_with_letters 1 "$ILLEGAL" x.hex -fmacros
QKZ80=-v2 expect environment_words 1 "$ILLEGAL" x.hex
expect two_programs 1 '\nFatal error[15]: Input file multiply defined\n\n' a.hex b.hex
expect f_last 1 '\nFatal error[18]: Setup file missing\n\n' -f
expect two_v 1 '\nFatal error[3]: Multiple option\n\n' x.hex -v0 -v1
expect no_file 1 '\nFatal error[10]: Unable to open file "nofile.d01"\n\n' nofile -BATCH stdout
expect batch_log_twice 1 '\nFatal error[17]: Setup file multiply defined\n\n' x.hex -BATCH a -BATCH b

expect host_halt 0 '0000: 3E 05 76\nPC=0000\nCYCLES=0\n' --host --mem 0:3 --reg PC --reg CYCLES halt.hex
holds host_halt err.txt "Download completed, 3 bytes loaded"
expect host_srecord 0 '0000: 3E 05 76\n' --host --mem 0:3 halt.s19
holds host_srecord err.txt "Download completed, 3 bytes loaded"
expect mem_lines 0 '0000: 3E 05 76 76 76 76 76 76 76 76 76 76 76 76 76 76\n0010: 76\n' --mem 0:17 halt.hex
expect flags 0 'flags: 0 0 0 1 1 1 0 0\n' --flags halt.hex
expect no_termio 2 '\n*** NO TERMIO LOADED !!! ***\n\n  PROGRAM ABORTED\n' halt.hex -BATCH stdout

load_fault() {
  expect "$1" 1 "\\nFatal error[1]: Input file error: \"$3\". Failed tag is $4.\\n\\n" "$2" -BATCH stdout
}
load_fault lower_case lower.hex "Bad char in intel or motorola file" 65
load_fault unknown_format unknown.hex "Unknown file format" 58
load_fault intel_checksum checksum.hex "CRC error in intel file" 0
load_fault s3_record s3.s19 "error in motorola file" 0
load_fault s1_checksum s1checksum.s19 "crc error in motorola file" 0

"$RUN" --regs halt.hex > regs.txt; status=$?
[ "$status" -eq 0 ] || fail "regs: exit status $status"
[ "$(wc -l < regs.txt)" -eq 36 ] || fail "regs: $(wc -l < regs.txt) rows, expected 36"
[ "$(sed -n '1p;2p;3p;4p;5p;6p;7p;8p;9p;10p;11p;12p;36p' regs.txt | cut -d= -f1 | tr '\n' ' ')" = \
  "A HL BC DE IX IY SP PC SZ-H-ONC I R AF' AF " ] || fail "regs: table order"
holds regs regs.txt "SZ-H-ONC=00000000"
"$RUN" --regs halt.hex -v1 -setmmu 0x84 0x10 > regs.txt; status=$?
[ "$status" -eq 0 ] || fail "regs_mmu: exit status $status"
[ "$(wc -l < regs.txt)" -eq 40 ] || fail "regs_mmu: $(wc -l < regs.txt) rows, expected 40"
[ "$(sed -n '8p;9p;10p;11p;12p;13p;14p;15p' regs.txt | cut -d= -f1 | tr '\n' ' ')" = \
  "PC C-PC SZ-H-ONC I R CBAR CBR BBR " ] || fail "regs_mmu: table order"
holds regs_mmu regs.txt "CBAR=84"
expect v1_alone 1 '\nFatal error[60]: "CBAR_value undefined"\n\n' halt.hex -v1

expect usage 64 '' --bogus halt.hex
expect usage_mem 64 '' --mem 12 halt.hex
expect unknown_register 64 '' --reg XYZ halt.hex
expect quoted_blanks 1 '\nFatal error[10]: Unable to open file "no such.d01"\n\n' "no such" -BATCH stdout

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all rimz80-run checks passed"
