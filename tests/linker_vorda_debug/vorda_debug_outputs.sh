#!/bin/sh
# End-to-end runs of the linker's debug output (tovik -r): the file's first
# and last bytes, what the loader-rules reader makes of it, the versions,
# a C-level module with a function, its locals and statements, the errors,
# and, where the simulator is built, the same files loaded by rimz80-run.
set -u
TOVIK="$Z80_BUILD/bin/tovik"
READER="$Z80_BUILD/tests/vordadbg"
FIXTURE="$Z80_BUILD/tests/vorda-fixture"
RUN="$Z80_BUILD/bin/rimz80-run"
for tool in "$TOVIK" "$READER" "$FIXTURE"; do
  [ -x "$tool" ] || { echo "FAIL: no $tool"; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
export TZ=UTC SOURCE_DATE_EPOCH=0
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3"; echo " want: $1"; echo " got:  $2"; fail=1; fi; }
has() { grep -qF -- "$2" "$1" || { echo "FAIL: $3: no '$2' in:"; cat "$1"; fail=1; }; }
lacks() { if grep -qF -- "$2" "$1"; then echo "FAIL: $3: '$2' in $1"; fail=1; fi; }
head_bytes() { od -An -tx1 -N"$2" "$1" | tr -s ' \n' ' ' | sed 's/^ //;s/ $//'; }
last_byte() { tail -c 1 "$1" | od -An -tx1 | tr -d ' \n'; }

# JP start; CALL ext (the Dumper's fixture).
cat > m.txt <<'END'
restart 01 05 03 10 01 01 64 s1"m"
54 n2:0x1700 s1""
4B 00 00 00 21 s1"CODE"
4C 02 n2:0 n4:0 s1"start" 00 00 00
4C 05 n2:0 n4:0 s1"ext" 00 00 00
3B 00 n4:0
36 C3 5E n2:0 n4:0 5B
36 CD 5D n2:0 n4:0 5B
3F crc FF
END
"$FIXTURE" m.txt m.r01 || { echo "FAIL: fixture m.r01"; exit 1; }
check 85 "$(wc -c < m.r01 | tr -d ' ')" "m.r01 size"
L() { "$TOVIK" "$@" -Dext=1234 '-Z(CODE)CODE=100-FFFF' > out.txt 2>&1; }

L -cz80 m.r01 -r -o p
check 0 "$?" "-r exit"
check "a5 00 00 00 01 01 46 bd 06 00 00" "$(head_bytes p.d01 11)" "-r header"
check ff "$(last_byte p.d01)" "-r last byte"
"$READER" p.d01 > dump.txt
check 0 "$?" "reader accepts p.d01"
has dump.txt 'module "m" address 3 kind 10' "module m"
has dump.txt '  org 1 100' "t_org 0x100"
has dump.txt '  code 0100: C3 00 01 CD 34 12' "code bytes"
has dump.txt '  symbol "start" class 1 seg 1 value 100 type 0' "start"
has dump.txt 'module "?ABS_ENTRY_MOD"' "absolute module"
has dump.txt 'symbol "ext" class 1 seg 0 value 1234 type 0' "ext"
has dump.txt 'segment type 1 value 0 "CODE" 100+6' "segment ranges"
check 3 "$(grep -c 'crc ok' dump.txt | tr -d ' ')" "CRCs of the global part, m and ?ABS_ENTRY_MOD"

# One flipped code byte is the reader's CRC error.
cp p.d01 bad.d01
offset=$(od -An -tx1 -v bad.d01 | tr -s ' \n' '\n' | grep -n '^c3$' | head -1 | cut -d: -f1)
printf '\303' | dd of=bad.d01 bs=1 seek=$((offset - 1)) conv=notrunc 2>/dev/null
printf '\302' | dd of=bad.d01 bs=1 seek=$((offset - 1)) conv=notrunc 2>/dev/null
"$READER" bad.d01 > bad.txt
check 1 "$?" "flipped byte exit"
has bad.txt 'Crc error in module: m' "CRC error"

rm -f p.dbg
L m.r01 -r -o p
[ -f p.dbg ] || { echo "FAIL: without -cz80 the file is p.dbg"; ls; fail=1; }

# Versions.
L -cz80 m.r01 -r,5 -o v5 -l v5
check "4d 01 01 46" "$(head_bytes v5.d01 4)" "-r,5 header"
od -An -tx1 -v v5.d01 | grep -q ' bd ' && { "$READER" v5.d01 | grep -q '^version' && { echo "FAIL: -r,5 has t_version"; fail=1; }; }
has v5.lst 'VORDA version 5' "-r,5 list row"
"$READER" v5.d01 > v5dump.txt || { echo "FAIL: reader on -r,5"; cat v5dump.txt; fail=1; }
L -cz80 m.r01 -r,10 -o v10 -l v10
check "a5" "$(head_bytes v10.d01 1)" "-r,10 first byte"
check "bd 0a 00 03" "$(od -An -tx1 -j7 -N4 v10.d01 | tr -s ' \n' ' ' | sed 's/^ //;s/ $//')" "-r,10 t_version"
has v10.lst 'VORDA version 10.0.3' "-r,10 list row"
L -cz80 m.r01 -r -o v6 -l v6
has v6.lst 'VORDA version 6.0.0' "-r list row"
L -cz80 m.r01 -rt -o vt -l vt
has vt.lst 'Using library modules for Lokar (-rt)' "-rt list row"
for v in 5 6 7 8 9 10; do
  L -cz80 m.r01 -r,$v -o all$v
  "$READER" all$v.d01 > all$v.txt || { echo "FAIL: reader on -r,$v"; cat all$v.txt; fail=1; }
  has all$v.txt '  code 0100: C3 00 01 CD 34 12' "-r,$v code"
done

# A C-level module in the compiler's layout: sizes, struct S, function f
# with a parameter p and a struct local s in its header, two statements.
cat > c.txt <<'END'
restart 01 06 03 10 01 01 64 s1"f"
54 n2:0x1700 s1""
52 00
46 n2:0 s1"f.c"
4F 0A 04 4F 0B 04
4A n2:100 11 s1"S" n4:4 n2:2 n4:0 s1"a" n2:6 n4:2 s1"b" n2:6
4A n2:101 14 n2:6 00 01 n2:6
4B 00 00 00 21 s1"CODE"
4C 02 n2:0 n4:0 s1"f" n2:101 00
3B 00 n4:0
A7 s1"f" n2:1 n2:1 n2:3 n2:1 n2:2
  07 n2:0 n4:2 s1"p" n2:6 n2:1 n2:0 n4:0 07 n2:0 n4:2
  07 n2:0 n4:4 s1"s" n2:100 n2:1 n2:0 n4:1 07 n2:0 n4:4
47 n2:2 n2:1 n2:2 n2:8 0C
36 00
47 n2:3 n2:1 n2:3 n2:9 0C
36 C9
49
3F crc FF
END
"$FIXTURE" c.txt c.r01 || { echo "FAIL: fixture c.r01"; exit 1; }
for v in 6 8; do
  "$TOVIK" -cz80 c.r01 '-Z(CODE)CODE=100-FFFF' -r,$v -o c$v > out.txt 2>&1
  check 0 "$?" "C fixture -r,$v exit"
  "$READER" c$v.d01 > c$v.txt
  check 0 "$?" "reader on C fixture -r,$v"
  has c$v.txt 'size_type 10 4' "size type 10 ($v)"
  has c$v.txt 'size_type 11 4' "size type 11 ($v)"
  has c$v.txt 'function "f" at 100 lines 1.1-3.1 header locals 0' "function f ($v)"
  has c$v.txt '    symbol "p" class 7 seg 0 value 2 type 6 {100 7 0 2}' "parameter p ($v)"
  has c$v.txt '{101 7 0 4}' "local s ($v)"
  has c$v.txt '    stat 100: 2.1-2.8 kind 12' "statement 1 ($v)"
  has c$v.txt '    stat 101: 3.1-3.9 kind 12' "statement 2 ($v)"
  has c$v.txt '    end function, last byte 101' "block end ($v)"
  has c$v.txt 'file "f.c" lines 0' "t_file ($v)"
done
has c6.txt 'sub 11 "S" size 4' "struct S as 0x11 under -r"
has c8.txt 'scoped_name "S" parent -1' "Scoped_NAME S under -r,8"
has c8.txt 'sub 34 #' "struct S as 0x34 under -r,8"

# Errors: file references cannot go into version 5.
sed 's/^46 n2:0 s1"f.c"$/B9 n2:0 s2"f.c" 00 00 00 01 01 64/' c.txt > cref.txt
"$FIXTURE" cref.txt cref.r01 || { echo "FAIL: fixture cref.r01"; exit 1; }
"$TOVIK" -cz80 cref.r01 '-Z(CODE)CODE=100-FFFF' -r,5 -o e95 > out.txt 2>&1
check 3 "$?" "e95 exit"
has out.txt "Error[e95]: Module f ( $dir/cref.r01 ) uses source file references, which are not available in VORDA 5 output. Check compiler documentation for how to turn this off" "e95 text"
[ -f e95.d01 ] && { echo "FAIL: e95.d01 left after e95"; fail=1; }
"$TOVIK" -cz80 cref.r01 '-Z(CODE)CODE=100-FFFF' -r -o cref > out.txt 2>&1
"$READER" cref.d01 > cref.txt
has cref.txt 'file_ref 0 "f.c"' "t_file_ref under -r"

# What the link dropped stays out: a weak entry that lost to another
# module's strong one, and the locals that -n (all) and -nc (the
# compiler's ?nnnn) take out.
cat > a.txt <<'END'
restart 01 05 03 10 01 01 64 s1"a"
54 n2:0x1700 s1""
4B 00 00 00 21 s1"CODE"
4C 02 n2:0 n4:0 s1"astart" 00 00 00
4C 18 n2:0 n4:1 s1"w" 00 00 00
4C 04 n2:0 n4:2 s1"loc" 00 00 00
4C 04 n2:0 n4:2 s1"?0001" 00 00 00
3B 00 n4:0
39 03 00 00 C9
3F crc FF
END
cat > b.txt <<'END'
restart 01 05 03 10 01 01 64 s1"b"
54 n2:0x1700 s1""
4B 00 00 00 21 s1"CODE"
4C 02 n2:0 n4:0 s1"w" 00 00 00
4C 05 n2:0 n4:0 s1"astart" 00 00 00
3B 00 n4:0
36 CD 5D n2:0 n4:0 5B
3F crc FF
END
"$FIXTURE" a.txt a.r01 && "$FIXTURE" b.txt b.r01 || { echo "FAIL: fixtures a.r01 b.r01"; exit 1; }
for n in "" -nc -n; do
  "$TOVIK" -cz80 a.r01 b.r01 '-Z(CODE)CODE=100-FFFF' $n -r -o w$n > out.txt 2>&1
  check 0 "$?" "weak and locals $n exit"
  "$READER" w$n.d01 > w$n.txt
  check 0 "$?" "reader on weak and locals $n"
  check 1 "$(grep -c 'symbol "w"' w$n.txt | tr -d ' ')" "one w ($n)"
  has w$n.txt 'symbol "w" class 1 seg 1 value 103' "b's strong w ($n)"
  has w$n.txt 'symbol "astart" class 1 seg 1 value 100' "a's entry ($n)"
done
has w.txt 'symbol "loc" class 3 seg 1 value 102' "local loc"
has w.txt 'symbol "?0001" class 3' "compiler local without -nc"
has w-nc.txt 'symbol "loc" class 3' "local loc under -nc"
lacks w-nc.txt '?0001' "compiler local under -nc"
lacks w-n.txt '"loc"' "local loc under -n"
lacks w-n.txt '?0001' "compiler local under -n"

# Checksums: the value reaches the debug output as the other outputs
# have it, and its symbol with it.
"$TOVIK" -cz80 m.r01 -Dext=1234 '-Z(CODE)CODE=100-1FF' '-Z(CODE)CHECKSUM=200-2FF' -HFF -J2,crc16=100-105 \
  -r -o ck > out.txt 2>&1
check 0 "$?" "checksum -r exit"
"$READER" ck.d01 > ck.txt
check 0 "$?" "reader on checksum output"
has ck.txt 'symbol "__checksum__value" class 1 seg 0 value 99E0 type 0' "checksum symbol"
has ck.txt 'FF FF E0 99 FF' "checksum bytes after the filler"

# Without its start-up the program has an undefined external: e46, and
# no debug output is left.
"$TOVIK" -cz80 m.r01 '-Z(CODE)CODE=100-FFFF' -r -o undef > out.txt 2>&1
check 2 "$?" "undefined external exit"
has out.txt "Error[e46]: Undefined external \"ext\" referred in m ( $dir/m.r01 )" "e46 under -r"
[ -f undef.d01 ] && { echo "FAIL: undef.d01 left after e46"; fail=1; }

if [ -w /dev/full ]; then
  ln -s /dev/full full.d01
  L -cz80 m.r01 -r -o full.d01
  check 3 "$?" "/dev/full exit"
  has out.txt 'e74' "e74"
  [ -e /dev/full ] || { echo "FAIL: /dev/full removed"; fail=1; }
fi

# An assembled program goes the same way.
ASM="$Z80_BUILD/bin/qelz80"
if [ -x "$ASM" ]; then
  printf '\tname prog\n\tpublic main\n\trseg CODE\nmain:\tld a,1\n\tnop\nloop:\tjp loop\n\tend main\n' > prog.s01
  "$ASM" prog.s01 -r > asm.txt 2>&1 || { echo "FAIL: qelz80"; cat asm.txt; fail=1; }
  "$TOVIK" -cz80 prog.r01 '-Z(CODE)CODE=100-FFFF' -r -o prog > out.txt 2>&1
  check 0 "$?" "link of prog"
  "$READER" prog.d01 > prog.txt || { echo "FAIL: reader on prog.d01"; cat prog.txt; fail=1; }
  has prog.txt '  symbol "main" class 1 seg 1 value 100 type 0' "main"
  has prog.txt '  code 0100: 3E 01 00 C3 03 01' "prog code"
  has prog.txt '  entry 100' "program entry in t_end_abs"
fi

# The simulator's loader.
if [ -x "$RUN" ]; then
  if [ -f prog.d01 ]; then
    "$RUN" --host --mem 100:6 prog.d01 > run.txt 2>&1
    has run.txt '0100: 3E 01 00 C3 03 01' "rimz80-run prog.d01 bytes"
    lacks run.txt 'Input file error' "rimz80-run prog.d01"
  fi
  for f in p.d01 all5.d01 all6.d01 all7.d01 all8.d01 all9.d01 all10.d01; do
    "$RUN" --host --mem 100:6 "$f" > run.txt 2>&1
    has run.txt '0100: C3 00 01 CD 34 12' "rimz80-run $f bytes"
    has run.txt 'Download completed, 6 bytes loaded' "rimz80-run $f download"
    lacks run.txt 'Input file error' "rimz80-run $f"
  done
  "$RUN" --host --mem 200:2 ck.d01 > run.txt 2>&1
  has run.txt '0200: E0 99' "rimz80-run checksum bytes"
  lacks run.txt 'Input file error' "rimz80-run ck.d01"
  for f in c6.d01 c8.d01; do
    "$RUN" --host --mem 100:2 "$f" > run.txt 2>&1
    has run.txt 'Download completed, 2 bytes loaded' "rimz80-run $f download"
    lacks run.txt 'Input file error' "rimz80-run $f"
    lacks run.txt 'Fatal' "rimz80-run $f"
  done
fi
exit $fail
