#!/usr/bin/env bash
# Runs kedhost and compares its whole standard output and exit status.
. "$(dirname "$0")/kedhost_cases.sh"

check "info" 0 "KedInterfaceVersion 5
SupportsContextHelp false
GetHelpId(1) 0
GetInterfaceVersion 1.00
GetTargetName Z80
GetLinkerName TOVIK
GetDebuggerName Lokar
GetHelpFile ovz80.hlp
GetTargetSelector =Z80
IsSupported(0) 1
GetExtensionA 0
GetExtensionB 0
GetTargetNumber 23
SupportsContextHelp false
GetHelpId(1) 0
filetype|.x|.y|HOST
filetype|.c|.r01|UCXZ80
filetype|.s01|.r01|QELZ80
filetype|.msa|.r01|QELZ80
filetype|.asm|.r01|QELZ80
filetype|.r01|.r01|
tool|UCXZ80|ucxz80.dll|1|1
tool|QELZ80|qelz80.dll|2|1
tool|TOVIK|tovik.dll|3|1
CreateKedDLL again: distinct" info

# The section calls and the general pages in full; the pages of the tool
# sections are checked with their words.
want="GeneralSection 0
BeginPage TARGET
AddOption Variant Processor
AddOption Variant Memory
AddOption UndocInstr
BeginPage DIRECTORYOPTIONS
SetExecutablesDirectory ExePath
SetObjectDirectory ObjPath
SetListDirectory ListPath
LinkerSection TOVIK 0
TranslatorSection UCXZ80 0
TranslatorSection QELZ80 0
DebuggerSection Lokar 0
options 146"
"$host" pages >"$work/pages" 2>"$work/stderr"
status=$?
got=$(awk '/^(Linker|Translator|Debugger)Section/ { tools = 1 }
  !(tools && /^(AddOption|AddGroupOption|BeginPage|SetOutputFileOption) |^BeginGroup$/)' "$work/pages")
if [ "$got" != "$want" ] || [ "$status" != 0 ]; then
  echo "FAIL pages"
  diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/  /'
  failures=$((failures + 1))
fi

check "a plug-in that cannot be loaded" 1 "" --plugin nofile.so info
grep -q "nofile.so" "$work/stderr" || { echo "FAIL: the load error does not name the file"; failures=$((failures + 1)); }
check "unknown command" 1 "" frobnicate
check "no command" 1 ""

# Only the C entry points are visible, and no C++ function.
if command -v nm >/dev/null; then
  exports=$(nm -D --defined-only "$plugin" | awk '{print $3}' | sort | tr '\n' ' ')
  if [ "$exports" != "CreateKedDLL GetHelpId KedFindDialogTemplate KedInterfaceVersion SupportsContextHelp " ]; then
    echo "FAIL exports: $exports"
    failures=$((failures + 1))
  fi
fi

# Path texts: CASE|STATUS|EXPECTED|ARGUMENTS (arguments split at ';').
while IFS='|' read -r name status want args; do
  IFS=';' read -r -a words <<<"$args"
  check "path $name" "$status" "$want" path "${words[@]}"
done <<'TABLE'
combine climbs|0|D:\proj\inc|combine;D:\proj\sub;..\inc
combine absolute|0|E:\x|combine;D:\proj;E:\x
combine both separators|0|D:\proj\obj|combine;D:\proj\;\obj
combine climbs a trailing backslash|2|exception: invalid path|combine;D:\proj\;..\x
dir of a drive file|0|D:\|dir;D:\file
dir of a drive|2|exception: invalid path|dir;D:
dir of a trailing backslash|2|exception: invalid path|dir;D:\dir\
noext|0|main|noext;main.c
noext last dot|0|archive.tar|noext;archive.tar.gz
noext long extension|0|file.text|noext;file.text
ext of a dotted directory|0||ext;D:\dir.x\file
file|0|b.c|file;D:\a\b.c
TABLE

check "path combine empty relative" 0 'D:\proj' path combine 'D:\proj' ''

touch plain
check "ensure over a plain file" 0 "false" path ensure plain
[ -f plain ] || { echo "FAIL: ensure replaced the file"; failures=$((failures + 1)); }
check "ensure a chain" 0 "true" path ensure "$work/new/sub"
[ -d "$work/new/sub" ] || { echo "FAIL: ensure created nothing"; failures=$((failures + 1)); }
touch new/a.c new/b.c new/sub/c.c
check "find" 0 "2
$work/new\\a.c
$work/new\\b.c" path find '*.c' "$work/new"
check "findr" 0 "3
$work/new\\a.c
$work/new\\b.c
$work/new\\sub\\c.c" path findr '*.c' "$work/new"

# Streams.
check "write int" 0 "FF FF FF FE" stream write int -2
check "write ushort" 0 "12 34" stream write ushort 0x1234
check "write string" 0 "00 00 00 03 61 62 63" stream write string abc
check "write empty string" 0 "00 00 00 00" stream write string ''
check "write mixed" 0 "01 FF 00 00 00 01" stream write uchar 1 char -1 long 1
check "write out of range" 1 "" stream write short 70000
check "read back" 0 "-2
4660
abc" stream read 'FF FF FF FE 12 34 00 00 00 03 61 62 63' int ushort string
check "read a false length" 2 "exception: end of data" stream read '7F FF FF FF 61' string
check "read a negative length" 2 "exception: end of data" stream read 'FF FF FF FE' string
check "read past the end" 2 "exception: end of data" stream read '01' short
check "put" 0 "" stream put f.bin '01 02 03'
size=$(stat -c %s f.bin 2>/dev/null)
[ "$size" = 3 ] || { echo "FAIL put: file of $size bytes"; failures=$((failures + 1)); }
check "get" 0 "1
515" stream get f.bin uchar ushort
check "get past the end" 2 "1
exception: end of data" stream get f.bin uchar uint
check "get a missing file" 2 "exception: cannot use file missing.bin" stream get missing.bin int

# Switch entries, validation, records, list versions.
check "switch value" 0 '-Oobj\' switch 1 -O '' 'obj\'
check "switch empty value" 0 "-O" switch 1 -O '' ''
check "switch two words" 0 "-l
a.map" switch 2 -l '' a.map
check "switch mode 0" 0 "" switch 0 -l '' a.map
range="The value in this field must be an integer between 10 and 150."
check "validate hex" 0 "ok 16" validate 0x10 10 150
check "validate below" 0 "$range" validate 9 10 150
check "validate trailing text" 0 "$range" validate 12abc 10 150
check "validate empty" 0 "$range" validate '' 10 150
check "validate minus one" 0 "ok -1" validate -1 -1 0
check "record version 1" 0 "ok" record K 01
check "record version 2" 2 "exception: Should not happen: Unsupported option descriptor format version 2 for 'K'" record K 02
check "record cut" 2 "exception: end of data" record K ''
check "translate" 0 "2" translate A:0,N:1,B:0 0 1
check "translate same version" 0 "1" translate A:0,N:1,B:0 1 1
check "translate unplaced" 0 "unplaced" translate A:0,N:1,B:0 0 2
check "translate newer" 2 "exception: The format of this file is not supported by this version of the orvane.  It appears to have been written by a newer version of the orvane.

Diagnostics: 'Unsupported version 2 of list option descriptor 'translate''." translate A:0,N:1,B:0 2 0

if [ "$failures" -ne 0 ]; then
  echo "$failures kedhost case(s) failed"
  exit 1
fi
echo "all kedhost cases passed"
