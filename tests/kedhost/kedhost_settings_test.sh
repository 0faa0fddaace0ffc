#!/usr/bin/env bash
# kedhost with configurations: settings files, damaged settings, option
# values on the command line, command-line words and option pages on a
# headless dialog.
. "$(dirname "$0")/kedhost_cases.sh"

# bytes FILE: the file as upper-case hex pairs on one line.
bytes() { od -An -tx1 -v "$1" | tr -d '\n' | sed 's/^ //; s/  */ /g' | tr a-f A-F; }

# A fresh release configuration, saved and dumped.
"$host" save s.bin || fail "save"
# The records of the general section; the tool sections follow them.
want="descriptor 1 GENERAL Variant Processor = 01 00 00 00 00
descriptor 2 GENERAL Variant Memory = 01 00 00 00 00
descriptor 3 GENERAL UndocInstr = 01
descriptor 4 GENERAL ExePath = 01
descriptor 5 GENERAL ObjPath = 01
descriptor 6 GENERAL ListPath = 01
option 1 GENERAL Variant Processor = 01 00 00 00 00
option 2 GENERAL Variant Memory = 01 00 00 00 00
option 3 GENERAL UndocInstr = 01 00
option 4 GENERAL ExePath = 01 00 00 00 03 45 78 65
option 5 GENERAL ObjPath = 01 00 00 00 03 4F 62 6A
option 6 GENERAL ListPath = 01 00 00 00 04 4C 69 73 74"
got=$("$host" dump s.bin | grep ' GENERAL ')
[ "$got" = "$want" ] || { fail "dump of the defaults"; diff <(echo "$want") <(echo "$got") | sed 's/^/  /'; }

"$host" --set GENERAL:UndocInstr=1 save u.bin || fail "save with UndocInstr"
case "$(bytes u.bin)" in
  *"00 03 01 01"*) ;;
  *) fail "the checked UndocInstr record 00 03 01 01 is not in $(bytes u.bin)" ;;
esac
"$host" --load u.bin save u2.bin || fail "load and save"
cmp -s u.bin u2.bin || fail "save, load, save changed the file"
check "values after a load" 0 "-v1
-mb" --set "Variant Processor=1" --set "GENERAL:Variant Memory=#1" --save vm.bin words GENERAL
check "words from a loaded file" 0 "-v1
-mb" --load vm.bin words GENERAL

# Damaged settings: the message, the defaults kept, no --save file, status 2.
# They are made from vm.bin (Z180, banked), so that a load that kept what it
# read before the damage would show -v1 and -mb.
python3 - <<'PY'
data = open("vm.bin", "rb").read()
values = data.index(bytes([0, 3, 1, 0]), 30)    # the UndocInstr value record
open("version2.bin", "wb").write(data[:values + 2] + b"\x02" + data[values + 3:])
open("newer.bin", "wb").write(data[:4] + bytes([1, 0, 0, 0, 1]) + data[9:])
open("cut.bin", "wb").write(data[:data.index(b"Exe") + 1])
unknown = bytearray(data)
unknown[2:4] = bytes([3, 0xE7])                 # descriptor number 999
open("unknown.bin", "wb").write(bytes(unknown))
PY
newer="exception: The format of this file is not supported by this version of the orvane.  It appears to have been written by a newer version of the orvane.

Diagnostics: 'Unsupported version 1 of list option descriptor 'Variant Processor''."
while IFS='|' read -r file message; do
  [ "$file" = newer.bin ] && message=$newer
  check "damaged $file" 2 "$message
-v0
-ml" --load "$file" --save "out-$file" words GENERAL
  [ -e "out-$file" ] && fail "a --save file was written after the damaged $file"
done <<'TABLE'
version2.bin|exception: Read option: cannot read versions other than 1
newer.bin|
cut.bin|exception: end of data
unknown.bin|exception: unknown option number 999
missing.bin|exception: cannot use file missing.bin
TABLE

# Option values on the command line.
check "words" 0 "-v0
-ml" words GENERAL
check "words once per --file" 0 "file a.c
-v0
-ml
file b.c
-v0
-ml" --file a.c --file b.c words GENERAL
check "words debug" 0 "-v0
-ml" --config debug words GENERAL
check "a check value above 1" 1 "" --set GENERAL:UndocInstr=2 words GENERAL
check "an unknown key" 1 "" --set GENERAL:NoSuchKey=1 words GENERAL
check "a list id that no item has" 1 "" --set "Variant Memory=7" words GENERAL
check "a list position past the items" 1 "" --set "Variant Memory=#2" words GENERAL
"$host" --set "ExePath=bin" save x.bin || fail "save with a directory text"
case "$("$host" dump x.bin)" in
  *"option 4 GENERAL ExePath = 01 00 00 00 03 62 69 6E"*) ;;
  *) fail "--set ExePath=bin was not saved" ;;
esac

# Pages on a headless dialog.
target() { printf '%s\n' "1073 group enabled=$1" \
  "1172 combo enabled=$2 items=Z80 instruction set|Z180 or 64180 instruction set sel=$3 refills=1" \
  "1074 group enabled=$1" "1191 combo enabled=$1 items=Large|Banked sel=0 refills=1" \
  "1306 group enabled=1" "1305 check enabled=$4 checked=$5" "stores: $6"; }
check "Z180 disables undocumented instructions" 0 "$(target 1 1 1 0 1 0)" \
  --set "GENERAL:Variant Processor=1" --set GENERAL:UndocInstr=1 dialog GENERAL TARGET
check "Z80 enables them" 0 "$(target 1 1 0 1 1 0)" --set GENERAL:UndocInstr=1 dialog GENERAL TARGET
check "inherited settings disable every control" 0 "$(target 0 0 0 0 0 0)" --inherited dialog GENERAL TARGET
check "an update does not refill" 0 "$(target 1 1 0 1 0 0)" dialog GENERAL TARGET --update --update
check "choosing Z180 disables 1305 at once" 0 "$(target 1 1 1 0 1 1)" \
  --set GENERAL:UndocInstr=1 dialog GENERAL TARGET --choose 1172=1
check "clicking twice stores twice" 0 "$(target 1 1 0 1 0 2)" dialog GENERAL TARGET --click 1305 --click 1305
check "a typed directory" 0 "1010 label enabled=1
1038 edit enabled=1 text=Bin
1011 label enabled=1
1039 edit enabled=1 text=Obj
1012 label enabled=1
1040 edit enabled=1 text=List
stores: 1" --save d.bin dialog GENERAL DIRECTORYOPTIONS --type 1038=Bin
case "$("$host" dump d.bin)" in
  *"option 4 GENERAL ExePath = 01 00 00 00 03 42 69 6E"*) ;;
  *) fail "the typed directory was not saved" ;;
esac
check "the same text stores nothing" 0 "validate: true
1010 label enabled=1
1038 edit enabled=1 text=Exe
1011 label enabled=1
1039 edit enabled=1 text=Obj
1012 label enabled=1
1040 edit enabled=1 text=List
stores: 0" dialog GENERAL DIRECTORYOPTIONS --type 1038=Exe --validate
check "a control no option owns" 1 "" dialog GENERAL TARGET --click 1306
check "a template found without case" 0 "$(target 1 1 0 1 0 0)" dialog general target
check "no such template" 1 "" dialog GENERAL NOSUCH

if [ "$failures" -ne 0 ]; then
  echo "$failures kedhost settings case(s) failed"
  exit 1
fi
echo "all kedhost settings cases passed"
