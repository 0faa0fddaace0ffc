#!/usr/bin/env bash
# The linker's and the debugger's option sections through kedhost: default
# words, single options, stored settings with their resets, the dialog
# checks of the debugger's simulator page, and runs of the real linker and
# simulator in a scratch project.
set -f
. "$(dirname "$0")/kedhost_cases.sh"
source_dir=${Z80_SOURCE:?Z80_SOURCE names the source directory}

# words_are NAME SECTION "WORDS" kedhost-options...: the exact words, one
# per line, compared as a line joined by blanks.
words_are() {
  local name=$1 section=$2 want=$3
  shift 3
  local got
  got=$("$host" "$@" words "$section" 2>"$work/stderr" | paste -sd' ')
  [ "$got" = "$want" ] || fail "$name: got '$got'$(sed 's/^/ stderr: /' "$work/stderr")"
}

# has NAME SECTION "WORDS IN ORDER, NEXT TO EACH OTHER" "ABSENT WORDS" kedhost-options...
has() {
  local name=$1 section=$2 want=$3 absent=$4
  shift 4
  local got word
  got=" $("$host" "$@" words "$section" 2>"$work/stderr" | paste -sd' ') "
  [[ "$got" == *" $want "* ]] || fail "$name: no '$want' in '$got'$(sed 's/^/ stderr: /' "$work/stderr")"
  for word in $absent; do
    [[ "$got" == *" $word "* ]] && fail "$name: $word should not be in '$got'"
  done
}

# ---------------------------------------------------------------- linker
# The section build: the base layout with its pages after the options, then
# the four groups.
want="LinkerSection TOVIK 0 AddOption XOutOverride SetOutputFileOption OutputFile AddOption DebugInfo
AddOption OutputFormat AddOption FormatVariant AddOption SecondaryOutputFile AddOption XDefines AddOption AlwaysOutput
AddOption NoRangeCheck AddOption NoWarnings AddOption OverlapWarnings AddOption NoGlobalCheck AddOption XList
AddOption SegmentMap AddOption ListSymbols AddOption PageLengthCheck AddOption PageLength AddOption XIncludes
AddOption ModuleStatus BeginPage TOVIK-OUTPUT BeginPage TOVIK-DEFINE BeginPage TOVIK-ERROR BeginPage TOVIK-LIST
BeginPage TOVIK-INCLUDE BeginPage TOVIK-INPUT AddOption XclOverride AddOption XclFile AddOption XclFileSlave
BeginGroup AddGroupOption NoWarnings AddOption WarningAlternatives AddOption WarningData BeginPage TOVIK-PROCESSING
AddOption DoFill AddOption FillerByte AddOption DoCrc AddOption CrcSize AddOption CrcAlgo AddOption CrcPoly
AddOption CrcCompl BeginGroup AddGroupOption NoRangeCheck AddOption RangeCheckAlternatives
BeginGroup AddGroupOption WarningAlternatives AddGroupOption WarningData AddOption SuppressAllWarn
AddOption SuppressDiags AddOption TreatAsWarn AddOption TreatAsErr AddOption ModuleLocalSym BeginGroup
AddOption CrcBitOrder"
got=$("$host" pages | awk '/^LinkerSection/ { on = 1 } /^TranslatorSection/ { on = 0 } on' | paste -sd' ')
[ "$got" = "$(echo $want)" ] || fail "the linker section build: $got"
got=$("$host" pages | sed -n '/^DebuggerSection/,$p' | paste -sd' ')
[ "$got" = "DebuggerSection Lokar 0 BeginPage LOKAR-SETUP AddOption Driver AddOption IProcessor AddOption UndocInstr \
AddOption MacOverride AddOption MacFile AddOption CInput BeginPage LOKAR-Simulator AddOption DEFSFrame \
AddOption DEFSDisable AddOption DEFSEnable AddOption CBARValue AddOption CBRValue AddOption IOSpaceEnable \
AddOption IOSpaceValue options 146" ] || fail "the debugger section build: $got"

xcl='$TOOLKIT_DIR$\UCXZ80\lnkz80.xcl'
words_are "linker defaults" TOVIK "-o D:\\proj\\Exe\\proj.dbg -Fdebug -I\$TOOLKIT_DIR\$\\LIB\\ -f $xcl"
words_are "linker debug defaults" TOVIK "-o D:\\proj\\Exe\\proj.d01 -rt -I\$TOOLKIT_DIR\$\\LIB\\ -f $xcl" --config debug
has "the 64180 banked command file" TOVIK '-f $TOOLKIT_DIR$\UCXZ80\lnk64b.xcl' '' \
  --set "GENERAL:Variant Processor=1" --set "GENERAL:Variant Memory=1"

while IFS='|' read -r name want absent settings; do
  args=()
  for s in $settings; do
    case $s in *:*) ;; *) s=TOVIK:$s ;; esac
    args+=(--set "${s//_/ }")
  done
  has "$name" TOVIK "$want" "$absent" "${args[@]}"
done <<'TABLE'
intel standard|-o D:\proj\Exe\proj.a01 -Fintel-standard|-Fdebug|OutputFormat=6
motorola|-o D:\proj\Exe\proj.a01 -Fmotorola||OutputFormat=52
mpds-m|-o D:\proj\Exe\proj.s19 -Fmpds-m||OutputFormat=25
simple|-o D:\proj\Exe\proj.raw -Fsimple||OutputFormat=42
no extension|-o D:\proj\Exe\proj -Fashling||OutputFormat=10
a variant|-Fintel-standard -Y1||OutputFormat=6 FormatVariant=6
debug info|-o D:\proj\Exe\proj.d01 -r|-Fintel-standard -Fdebug|DebugInfo=0 OutputFormat=6
terminal I/O ignores the format|-o D:\proj\Exe\proj.d01 -rt|-Fmotorola|DebugInfo=1 OutputFormat=52
an overridden output name|-o D:\proj\Exe\out.hex -Fdebug||XOutOverride=1 OutputFile=out.hex
map file|-l D:\proj\List\proj.map -xms||XList=1
map file without letters|-l D:\proj\List\proj.map -I$TOOLKIT_DIR$\LIB\|-xms -xs -xm|XList=1 ListSymbols=0 SegmentMap=0
symbol listing|-l D:\proj\List\proj.map -xe -I$TOOLKIT_DIR$\LIB\||XList=1 ListSymbols=1 SegmentMap=0
paged map|-xms -p60||XList=1 PageLengthCheck=1 PageLength=60
list options need a list file|-Fdebug -I$TOOLKIT_DIR$\LIB\|-xms -p80|PageLengthCheck=1
fill|-H76||DoFill=1
fill with 255|-Hff -J2,crc16||DoFill=1 FillerByte=255 DoCrc=1
checksum needs fill|-f $TOOLKIT_DIR$\UCXZ80\lnkz80.xcl|-J2,crc16|DoCrc=1
checksum choices|-J4,crc=8005,2m||DoFill=1 DoCrc=1 CrcSize=2 CrcAlgo=3 CrcPoly=0x8005 CrcCompl=2 CrcBitOrder=1
a 32-bit polynomial|-J2,crc=ffffffff||DoFill=1 DoCrc=1 CrcAlgo=3 CrcPoly=-1
sum and complement|-J1,sum,1||DoFill=1 DoCrc=1 CrcSize=0 CrcAlgo=0 CrcCompl=1
module-local symbols suppressed|-n||ModuleLocalSym=2
compiler-generated symbols suppressed|-nc||ModuleLocalSym=1
plain switches|-DA=1 -B -z -G||XDefines=A=1 AlwaysOutput=1 OverlapWarnings=1 NoGlobalCheck=1
range checks|-Rw||RangeCheckAlternatives=1
warnings off|-w||SuppressAllWarn=1
own command file|-f my.xcl|$TOOLKIT_DIR$\UCXZ80\lnkz80.xcl|XclOverride=1 XclFile=my.xcl
an overridden command file left as it was|-f $TOOLKIT_DIR$\UCXZ80\lnkz80.xcl|my.xcl|XclOverride=0 XclFile=my.xcl
TABLE

has "suppressed diagnostics" TOVIK "-ww26=i -we108=i" "" --set "TOVIK:SuppressDiags=w26, e108"
has "a lone prefix joins the digits" TOVIK "-we12=i" "-we=i -w12=i" --set "TOVIK:SuppressDiags=e, 12"
has "errors and warnings" TOVIK "-ww3=w -w12=e -w13=e" "" --set "TOVIK:TreatAsErr=12 13" --set "TOVIK:TreatAsWarn=w 3"
has "grouped options add no words" TOVIK "-f $xcl" "-w -R -w5" --set TOVIK:NoWarnings=1 --set TOVIK:NoRangeCheck=1 \
  --set TOVIK:WarningAlternatives=2 --set TOVIK:WarningData=5
words_are "module status per file" TOVIK \
  "-o D:\\proj\\Exe\\proj.dbg -Fdebug -I\$TOOLKIT_DIR\$\\LIB\\ -A D:\\proj\\a.r01 -A D:\\proj\\b.r01 -f $xcl" \
  --file 'D:\proj\a.r01' --file 'D:\proj\b.r01' --set TOVIK:ModuleStatus=2

# The variants each format offers, and the secondary output file.
variants() {
  "$host" --set TOVIK:OutputFormat="$1" dialog TOVIK TOVIK-OUTPUT | grep '^30255 ' | sed 's/.*items=//; s/ sel=.*//'
}
while IFS='=' read -r format want; do
  got=$(variants "$format")
  [ "$got" = "$want" ] || fail "variants of format $format: '$got'"
done <<'TABLE'
6=None|End only with :00000001FF|End with PGMENTRY, else :00000001FF
43=Use linker command file to specify format variants
44=Use linker command file to specify format variants
49=None|No debug information|Multiple ELF program sections|Arm compatible
52=None
8=None|Old VORDA version
TABLE
secondary() {
  "$host" --set TOVIK:DebugInfo="$1" --set TOVIK:OutputFormat="$2" save "$work/s.bin" &&
    "$host" dump "$work/s.bin" | grep '^option .* SecondaryOutputFile ' | sed 's/.* = 01 //'
}
[ "$(secondary 2 19)" = "00 00 00 08 70 72 6F 6A 2E 61 30 31" ] || fail "secondary name of hp-code: $(secondary 2 19)"
[ "$(secondary 2 23)" = "00 00 00 08 70 72 6F 6A 2E 73 79 6D" ] || fail "secondary name of mpds: $(secondary 2 23)"
[ "$(secondary 1 19)" = "00 00 00 00" ] || fail "secondary name with debug info: $(secondary 1 19)"

# Typed numbers on the processing page.
dialog_case "a filler wider than 32 bits" "messagebox: The value in this field must be an integer of 32 bits or less.
validate: false
30292 edit enabled=1 text=0x1FFFFFFFF focus selall
stores: 0" --set TOVIK:DoFill=1 dialog TOVIK TOVIK-PROCESSING --type 30292=0x1FFFFFFFF --validate
dialog_case "a filler of 32 bits" "validate: true
30292 edit enabled=1 text=0xFFFFFFFF
stores: 1" --set TOVIK:DoFill=1 dialog TOVIK TOVIK-PROCESSING --type 30292=0xFFFFFFFF --validate
dialog_case "the polynomial only for its algorithm" "30293 check enabled=1 checked=1
30296 combo enabled=1 items=1 byte|2 bytes|4 bytes sel=1 refills=1
30302 edit enabled=0 text=0x11021
stores: 0" --set TOVIK:DoFill=1 --set TOVIK:DoCrc=1 dialog TOVIK TOVIK-PROCESSING
dialog_case "a polynomial that is no number" "messagebox: The value in this field must be an integer between -2147483648 and 2147483647.
validate: false
30302 edit enabled=1 text=x11 focus selall
stores: 0" --set TOVIK:DoFill=1 --set TOVIK:DoCrc=1 --set TOVIK:CrcAlgo=3 dialog TOVIK TOVIK-PROCESSING \
  --type 30302=x11 --validate
dialog_case "the browse button of the command file" "30281 edit enabled=1 text=/x/board.xcl
30280 button enabled=1
stores: 1" --set TOVIK:XclOverride=1 dialog TOVIK TOVIK-INCLUDE --browse /x/board.xcl --click 30280

# Stored settings: list versions of the output formats, and the resets of
# the options that replaced older ones.
number_of() { "$host" dump "$work/defaults.bin" | sed -n "s/^option \([0-9]*\) TOVIK $1 = .*/\1/p"; }
"$host" save "$work/defaults.bin" || fail "save"
format=$(number_of OutputFormat)
debug_info=$(number_of DebugInfo)
range=$(number_of NoRangeCheck)
warnings=$(number_of NoWarnings)
# stored FILE VERSION: the OutputFormat descriptor of that list version,
# the selection index 10 and DebugInfo "Other".
stored() {
  python3 - "$1" "$format" "$2" "$debug_info" <<'PY'
import struct, sys
path, format, version, debug_info = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
data = struct.pack(">HhBI", 1, format, 1, version)
data += struct.pack(">HhBIhBB", 2, format, 1, 10, debug_info, 1, 2)
open(path, "wb").write(data)
PY
}
stored "$work/v0.bin" 0
has "an index of list version 0" TOVIK "-Fdebug" "" --load "$work/v0.bin"
stored "$work/v5.bin" 5
has "an index of list version 5" TOVIK "-Fashling-z80" "" --load "$work/v5.bin"
stored "$work/v6.bin" 6
got=$("$host" --load "$work/v6.bin" words TOVIK)
status=$?
[ "$status" = 2 ] || fail "list version 6: exit status $status"
grep -qF "Diagnostics: 'Unsupported version 6 of list option descriptor 'OutputFormat''." <<<"$got" ||
  fail "list version 6: $got"

python3 - "$work/old.bin" "$range" "$warnings" <<'PY'
import struct, sys
path, range_check, warnings = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
open(path, "wb").write(struct.pack(">HHhBBhBB", 0, 2, range_check, 1, 1, warnings, 1, 1))
PY
got=$("$host" --load "$work/old.bin" --save "$work/new.bin" words TOVIK)
[ "$(grep -cx -- -R <<<"$got")" = 1 ] || fail "older settings: -R not exactly once in $(echo $got)"
[ "$(grep -cx -- -w <<<"$got")" = 1 ] || fail "older settings: -w not exactly once in $(echo $got)"
dump=$("$host" dump "$work/new.bin")
for record in "RangeCheckAlternatives = 01 02" "WarningAlternatives = 01 02" "SuppressAllWarn = 01 01"; do
  grep -qF "TOVIK $record" <<<"$dump" || fail "older settings, saved again: no $record"
done
python3 - "$work/data.bin" "$(number_of WarningData)" <<'PY'
import struct, sys
path, number = sys.argv[1], int(sys.argv[2])
text = b"3 x17"
open(path, "wb").write(struct.pack(">HHhBI", 0, 1, number, 1, len(text)) + text)
PY
has "old warning numbers become suppressed diagnostics" TOVIK "-ww3=i -ww17=i" "-w3 -w17" --load "$work/data.bin"

# ---------------------------------------------------------------- debugger
words_are "debugger defaults" Lokar "-d rimz80 -v0 D:\\proj\\Exe\\proj.dbg"
words_are "debugger debug defaults" Lokar "-d rimz80 -v0 D:\\proj\\Exe\\proj.d01" --config debug
while IFS='|' read -r name want absent settings; do
  args=()
  for s in $settings; do
    case $s in *:*) ;; *) s=Lokar:$s ;; esac
    args+=(--set "${s//_/ }")
  done
  has "$name" Lokar "$want" "$absent" "${args[@]}"
done <<'TABLE'
new MMU configuration|D:\proj\Exe\proj.dbg -setmmu 0x84 0x08|-nommu|DEFSEnable=1
no MMU|D:\proj\Exe\proj.dbg -nommu|-setmmu|DEFSDisable=1
both MMU boxes|-v0 D:\proj\Exe\proj.dbg|-nommu -setmmu|DEFSDisable=1 DEFSEnable=1
I/O space mask|-umask 0xFF||IOSpaceEnable=1
setup file|-v0 -f x.mac D:\proj\Exe\proj.dbg||MacOverride=1 MacFile=x.mac
setup file not used|-v0 D:\proj\Exe\proj.dbg|-f|MacFile=x.mac
undocumented|-v0 -uu D:\proj\Exe\proj.dbg||GENERAL:UndocInstr=1
64180|-d rimz80 -v1 D:\proj\Exe\proj.dbg|-uu|GENERAL:UndocInstr=1 GENERAL:Variant_Processor=1
the program follows the output name|-v0 D:\proj\Exe\prog.hex||TOVIK:XOutOverride=1 TOVIK:OutputFile=prog.hex
TABLE
# An empty setup file is an empty word of its own.
got=$("$host" --set Lokar:MacOverride=1 words Lokar | sed -n '4p;5p' | paste -sd'|')
[ "$got" = "-f|" ] || fail "an empty setup file gives '$got', not -f and an empty word"

while IFS='|' read -r text want; do
  if [ "$want" = ok ]; then
    dialog_case "CBAR $text" "validate: true
stores: 1" --set Lokar:DEFSEnable=1 dialog Lokar LOKAR-SIMULATOR --type "1193=$text" --validate
  else
    dialog_case "CBAR $text" "messagebox: Legal CBAR / CBR values are 0x00 - 0xFF
validate: false
stores: 0" --set Lokar:DEFSEnable=1 dialog Lokar LOKAR-SIMULATOR --type "1193=$text" --validate
  fi
done <<'TABLE'
0x7f|ok
0X7F|ok
0x00|ok
0x100|refused
84|refused
0x8|refused
0xg0|refused
TABLE
dialog_case "CBAR without a new configuration" "validate: true
stores: 1" dialog Lokar LOKAR-SIMULATOR --type 1193=84 --validate
while IFS='|' read -r text want; do
  if [ "$want" = ok ]; then
    dialog_case "mask $text" "validate: true
stores: 1" --set Lokar:IOSpaceEnable=1 dialog Lokar LOKAR-SIMULATOR --type "1192=$text" --validate
  else
    dialog_case "mask $text" "messagebox: Legal I/O space mask values are 0x0 - 0xFFFF
validate: false
stores: 0" --set Lokar:IOSpaceEnable=1 dialog Lokar LOKAR-SIMULATOR --type "1192=$text" --validate
  fi
done <<'TABLE'
0x0|ok
0xFFFF|ok
0Xabc|ok
0x|refused
0x10000|refused
0xFFFG|refused
TABLE
dialog_case "Disable excludes the new configuration" "1299 check enabled=1 checked=1
1300 check enabled=0 checked=0
1193 edit enabled=0 text=0x84
1194 edit enabled=0 text=0x08
stores: 0" --set Lokar:DEFSDisable=1 dialog Lokar LOKAR-SIMULATOR
dialog_case "the setup file follows its box" "1156 check enabled=1 checked=0
1157 edit enabled=0 text=
1158 button enabled=0
stores: 0" dialog Lokar LOKAR-SETUP

# ---------------------------------------------------------------- through the real tools
for tool in qelz80 tovik rimz80-run; do
  [ -x "$build/bin/$tool" ] || { echo "$tool not built: the runs are left out"; break; }
done
if [ -x "$build/bin/qelz80" ] && [ -x "$build/bin/tovik" ] && [ -x "$build/bin/rimz80-run" ]; then
  project=$work/project
  mkdir "$project" && cp "$source_dir/examples/hello/hello.s01" "$source_dir/examples/hello/cstartup.s01" "$project/"
  cd "$project" || exit 1
  for config in release debug; do
    output=proj.dbg
    [ "$config" = debug ] && output=proj.d01
    for s in cstartup hello; do
      "$host" --base "$project" --config $config run QELZ80 -- $s.s01 >"$work/out" 2>&1 ||
        fail "$config: assembling $s: $(cat "$work/out")"
    done
    "$host" --base "$project" --config $config --file 'Obj\cstartup.r01' --file 'Obj\hello.r01' run TOVIK \
      >"$work/out" 2>&1 || fail "$config: linking: $(cat "$work/out")"
    [ -s "Exe/$output" ] || fail "$config: no Exe/$output"
    got=$("$host" --base "$project" --config $config run Lokar -- -BATCH stdout 2>&1)
    status=$?
    [ "$status" = 0 ] && [ "$got" = Hello ] || fail "$config: the run gave status $status and '$got'"
  done
  got=$("$host" --base "$project" --set TOVIK:XclOverride=1 --set TOVIK:XclFile=nofile --file 'Obj\hello.r01' \
    run TOVIK 2>&1)
  status=$?
  [ "$status" = 3 ] && grep -qF "Error[e12]: Unable to open file 'nofile.xcl'" <<<"$got" ||
    fail "a missing command file: status $status, '$got'"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures linker and debugger case(s) failed"
  exit 1
fi
echo "all linker and debugger cases passed"
