#!/bin/bash
# The call graph of the processors with static overlay, run through the
# linker on modules written by vorda-fixture: function records with their
# calls and static sizes, the messages of the tree computation, the sizes of
# the static overlay segments as placement sees them, the function tables,
# the "Call Graph" section and the small-memory limits.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# section <label> <map file> <section title> <expected lines>: the lines of
# the section, from its heading to the next frame, hold the expected text.
section() {
  local label=$1 map=$2 title=$3 expected=$4
  local got
  got=$(awk -v title="$title" '
    index($0, "#") == 1 && index($0, title) { on = 1; skip = 2; next }
    on && skip > 0 { skip--; next }
    on && index($0, "####") == 1 { exit }
    on { print }' "$map")
  # The lines in a row, not each line somewhere (grep -F would take every
  # line as a pattern of its own).
  if [[ "$got" != *"$expected"* ]]; then
    fail "$label"
    printf '%s\n' "$got" | head -30
  fi
}

hdr() { printf 'restart %s %s 03 10 01 01 64 s1"%s"' "$1" "${3:-05}" "$2"; }
aux() { printf '54 n2:%s s1""' "$1"; }  # t_aux_1: the processor family
i8051=$(aux 0x0E00)
seg() { printf '4B 00 n2:%s %s s1"%s"' "$1" "$2" "$3"; }   # part, type byte, name
code=$(seg 0 20 CODE)
# fn <name> <index> <value> [flag word] [stack size]: an entry in part 0
# and its function record.
fn() {
  local stack='00'
  [ -n "${5:-}" ] && stack="01 n4:$5"
  printf '4C 02 n2:0 n4:%s s1"%s" n2:0 00 B0 n2:%s n2:0xFFFF n2:0xFFFF n4:%s 00 %s' \
    "$3" "$1" "$2" "${4:-0}" "$stack"
}
# calls <index>...: the stack calls of the function before.
calls() {
  local s="B4 n2:$#"
  for c in "$@"; do s="$s n2:$c n2:0xFFFF n2:0xFFFF 00 00"; done
  printf '%s' "$s"
}
# stack_call <index> <stack>: one stack call with the stack in use at the call.
stack_call() { printf 'B4 n2:1 n2:%s n2:0xFFFF n2:0xFFFF 01 n4:%s 00' "$1" "$2"; }
# locs <frame flags and area 0 size> [area 1] [area 2] [area 3]: static locals.
locs() { printf 'B2 n2:%s n2:%s n2:%s n2:%s n2:0 n2:0 n2:0 n2:0' "$1" "${2:-0}" "${3:-0}" "${4:-0}"; }
c8051=(-S -c8051 -d)

# No call-graph support: the map sections say so.
make z "$(hdr 01 m) $(aux 0x1700) $code 4C 02 n2:0 n4:0 s1\"x\" n2:0 00 3F crc FF"
check "z80 map" 0 "" -S -cz80 '-Z(CODE)CODE=0-FF' -xod -l z.map z.r01
section "z80 call graph" z.map "Call Graph" "No call graph information available"
section "z80 stack usage" z.map "Stack Usage" "Stack usage not supported for this cpu."

# Roots and corrupt calls.
make isr "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 1) $(fn isr 1 2 0x10) 3F crc FF"
check "interrupt with callers" 0 'Warning[w22]: Interrupt function isr in module m ( @isr ) is called from other functions
' "${c8051[@]}" '-Z(CODE)CODE,C_RECFN=0-FFFF' isr.r01
make findex "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 9) 3F crc FF"
check "call index out of range" 3 "Error[e113]: Corrupt input file: \"F-INDEX out of range\" in module m ( @findex )$fatal_line" \
  "${c8051[@]}" '-Z(CODE)CODE,C_RECFN=0-FFFF' findex.r01
make unused "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(fn spare 1 2) $(locs 2) 3F crc FF"
check "function never called" 0 'Warning[w39]: The function "spare" in module m ( @unused ) does not appear to be called. No static overlay area will be allocated for its parameters and locals.
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' unused.r01

# An external function without a function record where it is defined:
# warning 46 unless the defining module's kind lies in 0x30 to 0x3F, and no
# warning when nothing defines it.
make xcall "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 1) 4C 05 n2:0 n4:0 s1\"x\" n2:0 00 B1 n2:1 n4:0 3F crc FF"
xdef() { printf 'restart 01 05 03 %s 01 01 64 s1"d" %s %s 4C 02 n2:0 n4:0 s1"x" n2:0 00 3F crc FF' "$1" "$i8051" "$code"; }
make xdef "$(xdef 10)"
make xdef30 "$(xdef 30)"
check "external function without its record" 0 'Warning[w46]: External function "x" in module m ( @xcall ) has no global definition
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' xcall.r01 xdef.r01
check "external function of a kind 0x30 module" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' xcall.r01 xdef30.r01
check "external function defined nowhere" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' xcall.r01

# Static data of an indirectly called function outside the default area.
make e69 "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(fn g 1 2 0x400) B2 n2:0 n2:0 n2:0 n2:0 n2:0 n2:2 n2:0 n2:0 3F crc FF"
check "indirect function with IDATA parameters" 3 'Error[e69]: Indirect or recursive function "g" in module m ( @e69 ) has parameters or auto variables in nondefault memory
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(IDATA)C_ARGI=80-FF' e69.r01
# An indirectly called function with static data reached from two roots.
make w16 "$(hdr 01 m) $(aux 0x2700) $code $(fn main 0 0) $(calls 1) $(fn g 1 2 0x400) $(locs 2) $(fn other 2 4) $(calls 1) 3F crc FF"
check "two function trees" 0 'Warning[w16]: Function "g" in module m ( @w16 ) is called from two function trees ( with roots other and main )
' -S -cpic -d '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARG0=30-7F' w16.r01
check "two function trees under -aw" 0 "" -S -cpic -d -aw '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARG0=30-7F' w16.r01

# Recursion needs ?ARG_MOVE and the table C_RECFN.
make rec "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 1) $(fn f 1 2) $(locs 1) $(calls 2) $(fn g 2 4) $(locs 2) $(calls 1) 3F crc FF"
make argmove "$(hdr 00 lib) $i8051 $code 4C 02 n2:0 n4:0 s1\"?ARG_MOVE\" n2:0 00 3F crc FF"
check "recursion without ?ARG_MOVE" 3 "Error[e73]: Label ?ARG_MOVE not found ( recursive functions need it )$fatal_line" \
  "${c8051[@]}" '-Z(CODE)CODE,C_RECFN=0-FFFF' '-Z(DATA)C_ARGD=30-7F' rec.r01
check "C_RECFN undeclared" 3 "Error[e72]: Segment C_RECFN must be defined in a segment definition option (-Z, -b or -P)$fatal_line" \
  "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARGD=30-7F' rec.r01
check "C_RECFN as data" 3 "Error[e71]: Segment C_RECFN is incorrectly defined ( in a bank definition, has wrong segment type or mixed with other segment types )$fatal_line" \
  "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_RECFN,C_ARGD=30-7F' rec.r01
check "?ARG_MOVE from a library" 0 "" "${c8051[@]}" '-Z(CODE)CODE,C_RECFN=0-FFFF' \
  '-Z(DATA)C_ARGD=30-7F' -xo -l rec.map rec.r01 -C argmove.r01
# g joins the system that f started at the head of its members.
section "recursive system" rec.map "Call Graph" "  02    Recursive system consisting of
        | g
        | f
        | Stat overlay addr :  00000030
        | + in function     :  00000003
  01  main"
# The library module of ?ARG_MOVE brings the library module it refers to
# (?ARG_HELP, byte 11), not one that nothing needs (spare, byte 22).
argdef() { printf '%s %s %s 4C 02 n2:0 n4:0 s1"%s" n2:0 00 %s 3B 00 n4:0 36 %s 3F crc' "$(hdr 00 "$1")" "$i8051" "$code" "$2" "$3" "$4"; }
make arglib "$(argdef arg ?ARG_MOVE '4C 05 n2:0 n4:0 s1"?ARG_HELP" n2:0 00' AA) $(argdef help ?ARG_HELP '' 11) $(argdef spare spare '' 22) FF"
check "?ARG_MOVE needs a library module" 0 "" -S -c8051 '-Z(CODE)CODE,C_RECFN=0-FFFF' \
  '-Z(DATA)C_ARGD=30-7F' rec.r01 -C arglib.r01 -Fraw-binary -o arglib.bin
[ "$(od -An -tx1 arglib.bin 2>/dev/null | tr -d ' \n')" = "aa11" ] || { fail "?ARG_MOVE library image"; od -An -tx1 arglib.bin; }
make argown "$(hdr 01 own) $i8051 $code 4C 02 n2:0 n4:0 s1\"?ARG_MOVE\" n2:0 00 3F crc FF"
check "?ARG_MOVE in the program" 0 "" "${c8051[@]}" '-Z(CODE)CODE,C_RECFN=0-FFFF' \
  '-Z(DATA)C_ARGD=30-7F' rec.r01 argown.r01
make pic "$(hdr 01 m) $(aux 0x2700) $code $(fn main 0 0) $(calls 1) $(fn f 1 2) $(locs 1) $(calls 1) 3F crc FF"
check "recursion on pic" 3 'Error[e105]: Recursion not allowed for this system. Check module map for recursive functions
' -S -cpic -d '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARG0=30-7F' pic.r01

# "-a#" declarations: f calls through a pointer (flag word 0x40000), g and
# h are called through one (0x400).
make decl "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 1) $(fn f 1 2 0x40000) $(fn g 2 4 0x400) $(fn h 3 6 0x400) 3F crc FF"
check "callee not indirectly called" 3 'Error[e109]: Function f mentioned as callee in -a# is not indirectly called
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-a#(g)=>(f)' decl.r01
check "caller without indirect calls" 3 'Error[e110]: Function m:main mentioned as caller in -a# does not make indirect calls
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-a#(m:main)=>(g)' decl.r01
check "function not found" 3 'Error[e108]: Cannot find function nosuch mentioned in -a#
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-a#(f)=>(nosuch)' decl.r01
check "callee left out" 0 'Warning[w43]: The function "h" in module m ( @decl ) is indirectly called but is not mentioned in the right part of any -a# declaration
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-a#(f)=>(g)' decl.r01
check "every pair declared" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-a#(f)=>(g,h)' -xo -l decl.map decl.r01
section "declared callee under its caller" decl.map "Call Graph" "  ->Sub-tree of type: Function tree
  03      h
  03      g
  02    f
  01  main"

# Static overlay: main (4 bytes in area 0) calls f (2) and g (3); the two
# callees share their bytes unless "-a" gives every function its own block.
make sizes "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(locs 4) $(calls 1 2) $(fn f 1 2) $(locs 2) $(fn g 2 4) $(locs 3) 3F crc FF"
check "overlaid area too small" 3 'Error[e16]: Segment C_ARGD (size: 0x7 align: 0) is too long for segment definition. At least 0x1 more bytes needed. The problem occurred while processing the segment placement command "-Z(DATA)C_ARGD=30-35", where at the moment of placement the available memory ranges were "CODE:30-35"
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARGD=30-35' sizes.r01
check "sequential area too small" 3 'Error[e16]: Segment C_ARGD (size: 0x9 align: 0) is too long for segment definition. At least 0x3 more bytes needed. The problem occurred while processing the segment placement command "-Z(DATA)C_ARGD=30-35", where at the moment of placement the available memory ranges were "CODE:30-35"
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARGD=30-35' -a sizes.r01
check "overlaid area fits" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)C_ARGD=30-36' -xo -l sizes.map sizes.r01
section "overlay addresses" sizes.map "Call Graph" "  ->Sub-tree of type: Function tree
                             C_ARGD
    | Stat overlay addr :  00000030
  02    g
        | Stat overlay addr :  00000030
        | + in function     :  00000003
  02    f
        | Stat overlay addr :  00000030
        | + in function     :  00000002
  01  main
      | Stat overlay addr :  00000033
      | + in function     :  00000004
  <-Sub-tree of type: Function tree
    | Static overlay acc. :  00000037"

# An overlayable segment (type byte bit 7): a part lies above the parts it
# refers to and parts that do not refer to each other share bytes. m (4
# bytes) refers to f (2) and g (3), h (1) to nothing: 7 bytes, m at 3 and
# the others at 0. k (1 byte, aligned) refers to g: its offset 3 rounds up
# to 4.
# ov <module> <alignment> <size> <externals...>: the part of OV and an entry.
ov() {
  local m=$1 align=$2 size=$3 x='' i=0
  shift 3
  for n in "$@"; do x="$x 4C 05 n2:$i n4:0 s1\"$n\" n2:0 00"; i=$((i + 1)); done
  printf '%s %s 4B %s n2:0 A2 s1"OV" 4C 02 n2:0 n4:0 s1"%s" n2:0 00 %s 3B 00 n4:%s 3F crc FF' \
    "$(hdr 01 "$m")" "$i8051" "$align" "$m" "$x" "$size"
}
make ovm "$(ov ovm 00 4 ovf ovg)"
make ovf "$(ov ovf 00 2)"
make ovg "$(ov ovg 00 3)"
make ovh "$(ov ovh 00 1)"
make ovk "$(ov ovk 01 1 ovg)"
overlaid=(ovm.r01 ovf.r01 ovg.r01 ovh.r01)
check "overlayable segment too small" 3 'Error[e16]: Segment OV (size: 0x7 align: 0) is too long for segment definition. At least 0x1 more bytes needed. The problem occurred while processing the segment placement command "-Z(DATA)OV=30-35", where at the moment of placement the available memory ranges were "CODE:30-35"
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(DATA)OV=30-35' "${overlaid[@]}"
# The parts keep their offsets from the segment's start, inside its range.
check "overlayable segment placed" 0 "" -S -c8051 '-Z(CODE)CODE=0-FFFF' '-Z(DATA)OV=30-36' \
  -xm -l ov.map "${overlaid[@]}"
for row in 'ovm:  OV       DATA    0x0033  0x0036   0x4' 'ovf:  OV       DATA    0x0030  0x0031   0x2' \
  'ovg:  OV       DATA    0x0030  0x0032   0x3' 'ovh:  OV       DATA    0x0030  0x0030   0x1'; do
  module=${row%%:*}
  grep -A4 "Module: $module " ov.map | grep -qF -- "${row#*:}" || fail "overlay part of $module"
done
check "aligned overlay part" 0 "" -S -c8051 '-Z(CODE)CODE=0-FFFF' '-Z(DATA)OV=30-36' \
  -xm -l ovk.map ovk.r01 ovg.r01
grep -A4 "Module: ovk " ovk.map | grep -qF '  OV       DATA    0x0034  0x0034   0x1' || fail "aligned overlay part address"

# The call-graph section without sizes.
make tree "$(hdr 01 m) $i8051 $code $(fn main 0 0) $(calls 1) $(fn f 1 2) 3F crc FF"
check "call graph listing" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' -xo -l tree.map tree.r01
section "call graph lines" tree.map "Call Graph" "  ->Sub-tree of type: Function tree
  02    f
  01  main
  <-Sub-tree of type: Function tree"
check "call graph in HTML" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' -xoh -l tree.htm tree.r01
grep -qF 'Sub-tree of type: Function tree' tree.htm || fail "HTML call graph title"
grep -qF '<a name="CG\' tree.htm || fail "HTML call graph anchor"

# The stack depth limit: main uses 10 bytes and calls f, which uses 6, with
# the 10 bytes in use.
make deep "$(hdr 01 m) $i8051 $code $(fn main 0 0 0 10) $(stack_call 1 10) $(fn f 1 2 0 6) 3F crc FF"
check "stack deeper than the limit" 3 'Error[e150]: The stack depth for the call tree with root main is too large, 16 bytes
' "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' --stack_depth_check=15 deep.r01
check "stack at the limit" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' --stack_depth_check=16 deep.r01

# Stack usage ("uc07"): main (4 bytes) calls f (6) with 2 bytes in use;
# the interrupt function isr takes 3.
uc07=$(aux 0x4300)
make uc "$(hdr 01 m) $uc07 $code $(fn main 0 0 0 4) $(stack_call 1 2) $(fn f 1 2 0 6) $(fn isr 2 4 0x10 3) 3F crc FF"
check "stack usage" 0 "" -S -cuc07 -d '-Z(CODE)CODE=0-FFFF' -xd -l uc.map uc.r01
section "stack usage tree" uc.map "Stack Usage" "Main Function Tree
  Level  Function  stack 0  Max
  -----  --------  -------  ---
      0  main            4
      1    f            12  *"
section "stack usage total" uc.map "Stack Usage" "Maximum Stack Depth
  stack 0
  -------
       15"
make ucrec "$(hdr 01 m) $uc07 $code $(fn main 0 0 0 4) $(stack_call 1 2) $(fn f 1 2 0 6) $(stack_call 1 1) 3F crc FF"
check "stack usage with recursion" 0 "" -S -cuc07 -d '-Z(CODE)CODE=0-FFFF' -xd -l ucrec.map ucrec.r01
section "recursive row" ucrec.map "Stack Usage" "      2      --Recursive call to: f       19  *"
section "no maximum with recursion" ucrec.map "Stack Usage" "No Maximum Stack Depth is calculated due to the presence of recursion."

# A long call chain: every search keeps its own stack.
chain="$(hdr 01 m) $i8051 $code"
count=30000
body=$(awk -v n=$count 'BEGIN {
  for (i = 0; i < n; i++) {
    printf "4C 02 n2:0 n4:%d s1\"%s\" n2:0 00 B0 n2:%d n2:0xFFFF n2:0xFFFF n4:0 00 00 B2 n2:0 n2:0 n2:1 n2:0 n2:0 n2:0 n2:0 n2:0 ", i, i ? "f" i : "main", i
    if (i + 1 < n) printf "B4 n2:1 n2:%d n2:0xFFFF n2:0xFFFF 00 00 ", i + 1
  }
}')
make chain "$chain $body 3F crc FF"
check "long call chain" 0 "" "${c8051[@]}" '-Z(CODE)CODE=0-FFFF' '-Z(XDATA)C_ARGX=0-FFFF' -xo -l chain.map chain.r01
section "long chain listed" chain.map "Call Graph" "  30000                                                  f29999"

# The small memories of the call-graph processors.
bitpart() { printf '%s %s 4B 00 n2:0 25 s1"X" 4C 02 n2:0 n4:0 s1"x" n2:0 00 3B 00 n4:%s 3F crc FF' "$(hdr 01 m)" "$1" "$2"; }
make bit6502 "$(bitpart "$(aux 0x1B00)" 0x10)"
check "6502 bit area crossed" 0 'Warning[w17]: Segment X is too large or placed at wrong address
' -S -c6502 -d '-Z(BIT)X=7F8-FFF' bit6502.r01
check "6502 bit area kept" 0 "" -S -c6502 -d '-Z(BIT)X=800-FFF' bit6502.r01
datapart() { printf '%s %s 4B 00 n2:0 22 s1"D" 4C 02 n2:0 n4:0 s1"d" n2:0 00 3B 00 n4:%s 3F crc FF' "$(hdr 01 m)" "$i8051" "$1"; }
make data128 "$(datapart 128)"
make data129 "$(datapart 129)"
check "8051 data of 128 bytes" 0 "" "${c8051[@]}" '-Z(DATA)D=0-FF' data128.r01
check "8051 data of 129 bytes" 0 'Warning[w17]: Segment D is too large or placed at wrong address
' "${c8051[@]}" '-Z(DATA)D=0-FF' data129.r01

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all call-graph checks passed"
