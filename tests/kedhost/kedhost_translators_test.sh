#!/usr/bin/env bash
# The compiler's and the assembler's option sections through kedhost: the
# words of new configurations, the words of single options, and the checks
# of typed numbers on their pages.
# Words such as -M[] are data, never patterns.
set -f
. "$(dirname "$0")/kedhost_cases.sh"
unset PORTATION_TEST_EXE_DLL

# has NAME SECTION "WORDS IN ORDER" "ABSENT WORDS" kedhost-options...: the
# words of the section hold the first list in that order (others may come
# between) and none of the second.
has() {
  local name=$1 section=$2 want=$3 absent=$4
  shift 4
  local got
  if ! got=$("$host" "$@" words "$section" 2>"$work/stderr"); then
    fail "$name: kedhost failed: $(cat "$work/stderr")"
    return
  fi
  local rest=$got word
  for word in $want; do
    if ! printf '%s\n' "$rest" | grep -qxF -- "$word"; then
      fail "$name: no $word (in order) in: $(echo $got)"
      return
    fi
    rest=$(printf '%s\n' "$rest" | sed -n "/^$(printf '%s' "$word" | sed 's/[][\.*^$/]/\\&/g')\$/,\$p" | tail -n +2)
  done
  for word in $absent; do
    printf '%s\n' "$got" | grep -qxF -- "$word" && fail "$name: $word should not be there: $(echo $got)"
  done
}

# ---------------------------------------------------------------- compiler
check "compiler defaults" 0 '-v0
-ml
-OD:\proj\Obj\
-e
-K
-gA
-z9
-RCODE
-I$TOOLKIT_DIR$\inc\' words UCXZ80
check "compiler debug defaults" 0 '-v0
-ml
-OD:\proj\Obj\
-e
-K
-gA
-RCODE
-r0
-I$TOOLKIT_DIR$\inc\' --config debug words UCXZ80

# name|words in order|absent words|settings (UCXZ80: unless named)
while IFS='|' read -r name want absent settings; do
  args=()
  for s in $settings; do
    case $s in *:*) ;; *) s=UCXZ80:$s ;; esac
    args+=(--set "${s//_/ }")
  done
  has "$name" UCXZ80 "$want" "$absent" "${args[@]}"
done <<'TABLE'
default optimisation|-RCODE|-z0 -z9 -s9|OptType=0
size level 0|-z0|-z9|OptType=1 OptLevel=0
speed level 3|-s3|-z9|OptType=2 OptLevel=3
undocumented|-ml -uu -OD:\proj\Obj\||GENERAL:UndocInstr=1
all extensions|-uuar||GENERAL:UndocInstr=1 AltReg=1 RSTFunc=1
64180 alternate registers|-v1 -ua|-uu -uua|GENERAL:UndocInstr=1 GENERAL:Variant_Processor=1 AltReg=1
64180 alone|-v1|-uu -u|GENERAL:UndocInstr=1 GENERAL:Variant_Processor=1
debug letters|-r1inr|-r0|IDebug=1 StmtExtra=1 AddInclude=1 SuppressSource=1 NoRegisterVars=1
debug letters need debug|-z9|-r -r0 -r1|StmtExtra=1 AddInclude=1
listing|-LD:\proj\List\ -t8 -xDT2|-p80 -F|IList=1 IXRef=1 IXrefDefines=1 IXRefTypedefs=1 IXRefDual=1
paged listing|-LD:\proj\List\ -F -p80 -t8||IList=1 PageLengthCheck=1 FunFF=1
cross reference needs a listing|-RCODE|-x -xD -t8|IXRef=1 IXrefDefines=1
list options need a listing|-RCODE|-q -i -T -t8|Mnemonics=1 Includes=1 OnlyActive=1
outputs without a listing|-AD:\proj\List\ -ND:\proj\List\ -X||AsmOutput=1 PreOutput=1 Explain=1
no type check|-K|-g -gA|GlobalStrictTypeCheck=0
type check letters|-gAO||NoTypeInfo=1
plain switches|-C -b -d -e -c -y -K -w||NestedComments=1 MakeLibrary=1 StaticLocals=1 CharIsSigned=1 WritableStrings=1 //Comments=1 Warnings=1
no extensions or C++ comments|-gA|-e -K|LangExtensions=0 //Comments=0
banked|-mb||GENERAL:Variant_Memory=1
empty code segment|-z9 -R -I$TOOLKIT_DIR$\inc\|-RCODE|CodeSegmentName=
every #undef|-U__VYR_SYSTEMS_UCX__ -U__STDC__ -U__FILE__ -U__LINE__ -U__TIME__ -U__DATE__ -U__TID__ -U__VER__||UndefUcx=0 UndefStdc=0 UndefFile=0 UndefLine=0 UndefTime=0 UndefDate=0 UndefTid=0 UndefVer=0
TABLE

crlf=$'\r\n'
has "include and define lines" UCXZ80 '-DA -DB=2 -Iinc\ -ID:\x\' '-I$TOOLKIT_DIR$\inc\' \
  --set "UCXZ80:IIncludes=inc${crlf}  ${crlf}D:\\x\\" --set "UCXZ80:IDefines=A${crlf}B=2"
has "blank include lines" UCXZ80 '-RCODE' '-I -I\ -I$TOOLKIT_DIR$\inc\' --set "UCXZ80:IIncludes=${crlf} ${crlf}"
got=$("$host" --set "UCXZ80:IIncludes=  sub" words UCXZ80 | tail -n 1)
[ "$got" = '-I  sub\' ] || fail "leading blanks of an include line: '$got'"
got=$(PORTATION_TEST_EXE_DLL=1 "$host" words UCXZ80 | grep -- '^-g')
[ "$got" = '-gA#0' ] || fail "PORTATION_TEST_EXE_DLL gives '$got', not -gA#0"
got=$(PORTATION_TEST_EXE_DLL= "$host" --set UCXZ80:FlagOld=0 words UCXZ80 | grep -- '^-g')
[ "$got" = '-g#0' ] || fail "PORTATION_TEST_EXE_DLL set empty gives '$got', not -g#0"
check "an optimisation level that no item has" 1 "" --set UCXZ80:OptLevel=12 words UCXZ80

# The stored marker of the include paths becomes the tool kit's directory.
"$host" save "$work/new.bin" || fail "save"
"$host" dump "$work/new.bin" | grep -q 'UCXZ80 IIncludes = 01 00 00 00 12 24 54 4F' ||
  fail "the saved include paths are not \$TOOLKIT_DIR\$\\inc\\: $("$host" dump "$work/new.bin" | grep IIncludes)"

# Typed numbers on the list page.
dialog_case "page length out of range" "messagebox: The value in this field must be an integer between 10 and 150.
validate: false
1103 edit enabled=1 text=9 focus selall
stores: 0" --set UCXZ80:IList=1 --set UCXZ80:PageLengthCheck=1 dialog UCXZ80 UCX-LIST --type 1103=9 --validate
dialog_case "tab spacing out of range" "messagebox: The value in this field must be an integer between 2 and 9.
validate: false
1163 edit enabled=1 text=10 focus selall
stores: 0" --set UCXZ80:IList=1 dialog UCXZ80 UCX-LIST --type 1163=10 --validate
dialog_case "tab spacing taken" "validate: true
1163 edit enabled=1 text=4
stores: 1" --set UCXZ80:IList=1 dialog UCXZ80 UCX-LIST --type 1163=4 --validate
dialog_case "no listing disables the page length and its switches" "1095 check enabled=0 checked=0
1103 edit enabled=0 text=80
1113 check enabled=0 checked=0
1090 check enabled=1 checked=0
stores: 0" --set UCXZ80:PageLengthCheck=1 dialog UCXZ80 UCX-LIST
dialog_case "a listing without paging" "1095 check enabled=0 checked=0
1103 edit enabled=0 text=80
stores: 0" --set UCXZ80:IList=1 dialog UCXZ80 UCX-LIST
dialog_case "the optimisation level follows its type" "1033 combo enabled=0 items=0|1|2|3|4|5|6|7|8|9 sel=9 refills=1
stores: 0" --set UCXZ80:OptType=0 dialog UCXZ80 UCX-CODEGENERATION
# Options whose controls lie on another page than the one begun before them.
dialog_case "controls found by id" "1023 check enabled=1 checked=1
stores: 0" --set UCXZ80:NestedComments=1 --set UCXZ80:AltReg=1 dialog UCXZ80 UCX-CODEGENERATION
dialog_case "controls found by id on the target page" "1168 check enabled=1 checked=1
1169 check enabled=1 checked=0
stores: 0" --set UCXZ80:AltReg=1 dialog UCXZ80 UCX-CODEGEN-TARGET

# ---------------------------------------------------------------- assembler
check "assembler defaults" 0 '-v0
-OD:\proj\Obj\
-s+
-M<>
-w+
-I$TOOLKIT_DIR$\inc\' words QELZ80
check "assembler debug defaults" 0 '-v0
-OD:\proj\Obj\
-s+
-M<>
-w+
-r
-I$TOOLKIT_DIR$\inc\' --config debug words QELZ80

while IFS='|' read -r name want absent settings; do
  args=()
  for s in $settings; do
    case $s in *:*) ;; *) s=QELZ80:$s ;; esac
    args+=(--set "${s//_/ }")
  done
  has "$name" QELZ80 "$want" "$absent" "${args[@]}"
done <<'TABLE'
empty range|-w+-|-w+|AWarnWhat=2
one warning disabled|-w-12||AWarnEnable=1 AWarnWhat=1 AWarnOne=12
one warning left empty|-w+|-w+-|AWarnWhat=1
a range|-w+3-7||AWarnWhat=2 AWarnRange1=3 AWarnRange2=7
texts of other choices unused|-w+|-w+12 -w+3-7|AWarnOne=12 AWarnRange1=3 AWarnRange2=7
no header|-LD:\proj\List\ -N -t8||AList=1 AListHeader=0
default listing|-LD:\proj\List\ -t8|-c -cD -N|AList=1
no listing lines|-cD||AList=1 AListing=0
no macro expansions|-cE||AList=1 MacExps=0
listing letters|-cAOM|-cE|AList=1 MacExps=1 OnlyAssed=1 MultiLine=1 MacDefs=1
listing switches|-i -T -B -p80 -t8||AList=1 Includes=1 OnlyActive=1 MacExec=1 PageLengthCheck=1
listing switches need listing lines|-cD|-i -T -B|AList=1 AListing=0 Includes=1 OnlyActive=1 MacExec=1
list options need a list file|-w+|-N -cD -cE -t8 -x -xDI2|AListHeader=0 AListing=0 MacExps=0 AXRef=1 AXRefDefines=1
cross reference|-xDI2||AList=1 AXRef=1 AXRefDefines=1 AXRefInternal=1 AXRefDual=1
case insensitive|-s-|-s+|ACaseSensitivity=0
macro quotes|-M()|-M<>|MacroChars=#1
braces|-M{}||MacroChars=#3
switches|-d -r -b||ANoIfdefMatching=1 ADebug=1 MakeLibrary=1
undocumented|-v0 -uu -OD:\proj\Obj\||GENERAL:UndocInstr=1
64180|-v1|-uu|GENERAL:UndocInstr=1 GENERAL:Variant_Processor=1
every #undef|-U__VYR_SYSTEMS_ASM -U__FILE__ -U__LINE__ -U__TIME__ -U__DATE__ -U__TID__||UndefAsm=0 UndefFile=0 UndefLine=0 UndefTime=0 UndefDate=0 UndefTid=0
TABLE
has "assembler defines and includes" QELZ80 '-DX -Ia\ -Ib\' '-I$TOOLKIT_DIR$\inc\' \
  --set "QELZ80:ADefines=X" --set "QELZ80:AIncludes=a${crlf}b\\"

dialog_case "assembler page length" "messagebox: The value in this field must be an integer between 10 and 150.
validate: false
1103 edit enabled=1 text=151 focus selall
stores: 0" --set QELZ80:AList=1 --set QELZ80:PageLengthCheck=1 dialog QELZ80 ASM-LIST --type 1103=151 --validate
dialog_case "assembler tab spacing" "messagebox: The value in this field must be an integer between 2 and 9.
validate: false
1163 edit enabled=1 text=1 focus selall
stores: 0" --set QELZ80:AList=1 dialog QELZ80 ASM-LIST --type 1163=1 --validate
dialog_case "warning fields follow the choice" "1136 edit enabled=0 text=
1137 edit enabled=1 text=
1138 edit enabled=1 text=
stores: 1" dialog QELZ80 ASM-CODE --click 1135
dialog_case "listing lines follow Include listing" "1093 check enabled=0 checked=0
1151 check enabled=0 checked=1
1171 check enabled=1 checked=0
stores: 0" --set QELZ80:AList=1 --set QELZ80:AListing=0 dialog QELZ80 ASM-LIST

if [ "$failures" -ne 0 ]; then
  echo "$failures translator option case(s) failed"
  exit 1
fi
echo "all translator option cases passed"
