#!/bin/sh
# End-to-end loads of Vorda debug-output files with rimz80-run: the shared
# fixtures, and files with one fault each, with their exact messages and
# exit statuses.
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
# standard output.
expect() {
  name=$1 status=$2 expected=$3
  shift 3
  "$RUN" "$@" > out.txt 2> err.txt
  got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, expected $status"
  printf '%b' "$expected" > want.txt
  cmp -s out.txt want.txt || { fail "$name: standard output differs"; od -c out.txt | head -8; }
}

holds() {
  grep -qF -- "$3" "$2" || { fail "$1: $2 lacks \"$3\""; head -20 "$2"; }
}

# make NAME [mkd01 options]: NAME.d01 from the description on standard input.
make() {
  name=$1
  shift
  cat > "$name.txt"
  "$MKD01" "$@" "$name.txt" "$name.d01" || fail "$name: mkd01 failed"
}

load_fault() {
  expect "$1" 1 "\\nFatal error[1]: Input file error: \"$2\". Failed tag is $3.\\n\\n" "$1.d01" \
    -BATCH stdout
}

"$MKD01" "$FIXTURES/hello.d01.txt" hello.d01 || fail "hello: mkd01 failed"
"$MKD01" "$FIXTURES/cmain.d01.txt" cmain.d01 || fail "cmain: mkd01 failed"

expect hello 0 '0000: 31 00 F0\n0020: 48 65 6C 6C 6F 0A 00\n' --host --mem 0:3 --mem 20:7 hello.d01
holds hello err.txt "Download completed, 29 bytes loaded"
expect cmain 0 '0000: 31 00 F0 CD 00 01 C3 15 00\n0100: CD 07 01 21 00 00 C9 21 01 00 C9\n' \
  --host --mem 0:9 --mem 100:11 cmain.d01
holds cmain err.txt "Download completed, 22 bytes loaded"
expect cmain_pc 0 'PC=0000\n' --host --reg PC cmain.d01

make minimal <<'D'
header 1 1 124
end
eof
D
expect minimal 0 '' --host --mem 0:0 minimal.d01
holds minimal err.txt "Download completed, 0 bytes loaded"

# Three modules; the third one's CRC is wrong. The value is the CRC that
# the loader computed, the right one.
cat > three.txt <<'D'
header 1 1 124
end
module M1
end
module M2
end
module M3
t_aux w:1
end CRC
eof
D
sed 's/end CRC/end/' three.txt > good.txt
sed 's/end CRC/end bad/' three.txt > bad_crc.txt
"$MKD01" good.txt good.d01 && "$MKD01" bad_crc.txt bad_crc.d01 || fail "bad_crc: mkd01 failed"
size=$(wc -c < good.d01)
crc=$(od -An -tx1 -j $((size - 3)) -N2 good.d01 | tr -d ' \n')
load_fault bad_crc "Crc error in module: M3" "$(printf '%X' "0x$crc")"

make macro_late <<'D'
header 1 1 124
end
module LATE
t_symbol_def b:1 w:1 l:0 s1:here w:0 b:0
t_macro s1:MAC s2:"1+1"
end
eof
D
load_fault macro_late "Illegal t_macro tag within mod" 5

make type_late <<'D'
header 1 1 124
end
t_type w:0x101 b:15 w:6
eof
D
load_fault type_late "Illegal t_type tag" 4A

make module_early <<'D'
header 1 1 124
module EARLY
end
end
eof
D
load_fault module_early "Illegal t_beg_pgm tag" 1

make seg_in_v5 <<'D'
version 5
header 1 1 124
end
module OLD
t_seg b:0 w:1 b:1 s1:CODE
end
eof
D
load_fault seg_in_v5 "Illegal VORDA tag in load_VORDA_mod" 4B

make sub_tag_22 <<'D'
header 1 1 124
t_type w:0x101 b:22 w:6
end
eof
D
load_fault sub_tag_22 "Illegal sub tag" 16

"$MKD01" --truncate 10 "$FIXTURES/hello.d01.txt" truncated.d01 || fail "truncated: mkd01 failed"
load_fault truncated "found unexpected EOF in file" 100

make huge_name <<'D'
version 10
header 1 1 124
t_scoped_name l:0 b:1 l:0xFFFFFFF0 x:41424344
end
eof
D
load_fault huge_name "found unexpected EOF in file" 100

make huge_members <<'D'
header 1 1 124
t_type w:0x101 b:52 n:big l:1 l:4 l:0xFFFFFFF0
end
eof
D
load_fault huge_members "found unexpected EOF in file" 100

make no_such_file <<'D'
header 1 1 124
end
module ONEFILE proc=0x10
t_aux w:1
t_aux_1 w:0x1700 s1:x
t_debug b:0
t_file_ref w:0 s2:one.c b:0 b:0 b:0 b:1 b:1 b:124
t_new_file w:5
end
eof
D
load_fault no_such_file "Illegal act_src_file" 5

make overlap <<'D'
version 5
header 1 1 124
end
module OVL
t_org b:1 l:0
bytes 00 01 02 03
t_org b:1 l:2
bytes 04 05 06 07
t_org b:1 l:0x100
end
eof
D
expect overlap 1 '\nFatal error[5]: Overlapping segments around address 2; segment Memory in module "OVL"\n\n' \
  overlap.d01 -BATCH stdout

# t_sub_def_regs (B6h) is listed with length code 253: a count byte and
# that many bytes are passed over. Tag B7h is not listed.
make skip_listed <<'D'
header 1 1 124
end
module SKIP
raw B6 03 01 02 03
t_org b:1 l:0
bytes 11 22
end
eof
D
expect skip_listed 0 '0000: 11 22\n' --host --mem 0:2 skip_listed.d01
sed 's/raw B6 03/raw B7 03/' skip_listed.txt > skip_unlisted.txt
"$MKD01" skip_unlisted.txt skip_unlisted.d01 || fail "skip_unlisted: mkd01 failed"
load_fault skip_unlisted "Illegal VORDA tag in load_VORDA_mod" B7

# Two C modules with different memory models; the second one's aux word
# bit 4 exempts it, the third one is refused. A module is a C module once
# its t_debug is read, so t_debug comes before t_aux here.
make models <<'D'
header 1 1 124
end
module ONE proc=0x10
t_debug b:0
t_aux w:1
t_file_ref w:0 s2:one.c b:0 b:0 b:0 b:1 b:1 b:124
end
module TWO proc=0x11
t_debug b:0
t_aux w:0x11
t_file_ref w:0 s2:two.c b:0 b:0 b:0 b:1 b:1 b:124
end
module THREE proc=0x12
t_debug b:0
t_aux w:1
end
eof
D
load_fault models "Inconsistent C memory models detected at module: THREE" 0

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all loads as expected"
