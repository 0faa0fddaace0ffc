#!/usr/bin/env bash
# The words kedhost gets from the plug-in, given as an argument vector to
# the real assembler and compiler, in a scratch project: every run must
# succeed and leave its object (and its list file where one is asked for).
# "kedhost run" must do the same. With the argument compiler-undef only the
# compiler with every #undef box cleared is run.
set -u
build=${Z80_BUILD:?Z80_BUILD names the build directory}
host=$build/bin/kedhost
mode=${1:-all}
for program in "$host" "$build/lib/libkedz80.so" "$build/bin/qelz80" "$build/bin/ucxz80" "$build/bin/tovik" \
  "$build/bin/rimz80-run"; do
  [ -e "$program" ] || { echo "FAIL: $program not built"; exit 1; }
done
# The variable would put the compiler into its checksum test mode.
unset PORTATION_TEST_EXE_DLL

project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
cd "$project" || exit 1
mkdir Obj List
printf '#ifndef __FILE__\n LD A,2\n#endif\n NOP\n LD A,1\n END\n' >t.s01
# Declarations only: function code and initializers are not compiled yet.
printf 'int value;\nextern int main(void);\n' >m.c
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

undef_asm=(--set QELZ80:UndefAsm=0 --set QELZ80:UndefFile=0 --set QELZ80:UndefLine=0 --set QELZ80:UndefTime=0
           --set QELZ80:UndefDate=0 --set QELZ80:UndefTid=0)
undef_ucx=(--set UCXZ80:UndefUcx=0 --set UCXZ80:UndefStdc=0 --set UCXZ80:UndefFile=0 --set UCXZ80:UndefLine=0
           --set UCXZ80:UndefTime=0 --set UCXZ80:UndefDate=0 --set UCXZ80:UndefTid=0 --set UCXZ80:UndefVer=0)

# through NAME TOOL SECTION SOURCE LISTED kedhost-options...: the section's
# words, then the source, as the tool's argument vector.
through() {
  local name=$1 tool=$2 section=$3 source=$4 listed=$5
  shift 5
  local words stem=${source%.*}
  if ! mapfile -t words < <("$host" --base "$project" --toolkit "$build" "$@" words "$section"); then
    fail "$name: no words"
    return
  fi
  [ "${#words[@]}" -gt 3 ] || { fail "$name: only ${#words[@]} words"; return; }
  rm -f "Obj/$stem.r01" "List/$stem.lst"
  "$build/bin/$tool" "${words[@]}" "$source" >"$project/out" 2>&1 ||
    { fail "$name: $tool exit status $?: $(tr '\n' ' ' <"$project/out")"; return; }
  # The compiler's objects may still be empty.
  [ -e "Obj/$stem.r01" ] || fail "$name: no Obj/$stem.r01"
  if [ "$listed" = listed ]; then
    [ -e "List/$stem.lst" ] || fail "$name: no List/$stem.lst"
  fi
}

# by_run NAME SECTION SOURCE kedhost-options...: kedhost runs the tool.
by_run() {
  local name=$1 section=$2 source=$3
  shift 3
  local stem=${source%.*}
  rm -f "Obj/$stem.r01"
  "$host" --base "$project" "$@" run "$section" -- "$source" >"$project/out" 2>&1 ||
    { fail "$name: exit status $?: $(tr '\n' ' ' <"$project/out")"; return; }
  [ -e "Obj/$stem.r01" ] || fail "$name: no Obj/$stem.r01"
}

if [ "$mode" = compiler-undef ]; then
  through "compiler, every #undef" ucxz80 UCXZ80 m.c listed --set UCXZ80:IList=1 "${undef_ucx[@]}"
  by_run "run compiler, every #undef" UCXZ80 m.c "${undef_ucx[@]}"
else
  through "assembler release" qelz80 QELZ80 t.s01 no
  through "assembler debug" qelz80 QELZ80 t.s01 no --config debug
  through "assembler listed, every #undef" qelz80 QELZ80 t.s01 listed --set QELZ80:AList=1 --set QELZ80:AXRef=1 \
    --set QELZ80:AXRefDefines=1 --set QELZ80:AXRefDual=1 --set QELZ80:PageLengthCheck=1 --set QELZ80:MacExps=0 \
    --set GENERAL:UndocInstr=1 "${undef_asm[@]}"
  through "assembler for the 64180" qelz80 QELZ80 t.s01 no --set "GENERAL:Variant Processor=1" --set QELZ80:AWarnWhat=2 \
    --set QELZ80:AWarnRange1=1 --set QELZ80:AWarnRange2=9
  by_run "run assembler debug" QELZ80 t.s01 --config debug
  by_run "run assembler, every #undef" QELZ80 t.s01 "${undef_asm[@]}"
  "$host" --base "$project" run QELZ80 -- nosuch.s01 >"$project/out" 2>&1
  status=$?
  [ "$status" = 3 ] && grep -q "Could not open file" "$project/out" ||
    fail "run passes on the tool's status 3 and its message: status $status, $(tr '\n' ' ' <"$project/out")"

  # The road: the start-up and the printing module assembled with the
  # assembler's words, linked with the linker's, run with the debugger's
  # (their driver choice "-d rimz80" is the debugger's own: the words after
  # it go to the simulator's console host).
  cp "${Z80_SOURCE:?}/examples/hello/hello.s01" "$Z80_SOURCE/examples/hello/cstartup.s01" .
  for config in release debug; do
    output=Exe/proj.dbg
    [ "$config" = debug ] && output=Exe/proj.d01
    mkdir -p Exe && rm -f "$output"
    through "road $config: cstartup" qelz80 QELZ80 cstartup.s01 no --config $config
    through "road $config: hello" qelz80 QELZ80 hello.s01 no --config $config
    mapfile -t words < <("$host" --base "$project" --toolkit "$build" --config $config words TOVIK)
    "$build/bin/tovik" "${words[@]}" Obj/cstartup.r01 Obj/hello.r01 >"$project/out" 2>&1 ||
      fail "road $config: tovik exit status $?: $(tr '\n' ' ' <"$project/out")"
    [ -s "$output" ] || fail "road $config: no $output"
    mapfile -t words < <("$host" --base "$project" --toolkit "$build" --config $config words Lokar)
    [ "${words[0]}" = -d ] && [ "${words[1]}" = rimz80 ] || fail "road $config: Lokar words ${words[*]}"
    got=$("$build/bin/rimz80-run" "${words[@]:2}" -BATCH stdout 2>&1)
    status=$?
    [ "$status" = 0 ] && [ "$got" = Hello ] || fail "road $config: rimz80-run status $status, '$got'"
  done

  through "compiler release" ucxz80 UCXZ80 m.c no
  through "compiler debug" ucxz80 UCXZ80 m.c no --config debug
  through "compiler listed" ucxz80 UCXZ80 m.c listed --set UCXZ80:IList=1 --set UCXZ80:IXRef=1 \
    --set UCXZ80:IXrefDefines=1 --set UCXZ80:IXRefTypedefs=1 --set UCXZ80:IXRefDual=1 --set UCXZ80:PageLengthCheck=1 \
    --set UCXZ80:FunFF=1 --set UCXZ80:AsmOutput=1 --set UCXZ80:PreOutput=1 --set UCXZ80:IDebug=1 \
    --set UCXZ80:StmtExtra=2 --set UCXZ80:AddInclude=1 --set GENERAL:UndocInstr=1 --set UCXZ80:AltReg=1
  through "compiler banked, for size" ucxz80 UCXZ80 m.c no --set "GENERAL:Variant Memory=1" --set UCXZ80:OptType=1 \
    --set UCXZ80:OptLevel=2 --set "UCXZ80:IDefines=N=3"
  by_run "run compiler debug" UCXZ80 m.c --config debug
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures run(s) failed"
  exit 1
fi
echo "all runs passed"
