#!/usr/bin/env bash
# kedhost gui: the GUI library's text, number, value, profile and process
# helpers; compares the whole standard output and the exit status.
needs_plugin=0
. "$(dirname "$0")/kedhost_cases.sh"
check_prefix=(gui)

check "find whole word" 0 "7" find abc 'x_abc1 abc' 0 case word
check "find backward" 0 "3" find ab 'ab ab ab' 5 case back
check "find any case" 0 "1" find ABC xabc 0
check "find none" 0 "-1" find abd xabc 0
check "split quoted" 0 "<a>
<b c>
<d>
result TRUE" split 'a "b c" d' ' ' '"' '"'
check "split open quote" 0 "<a>
<b c>
result FALSE" split 'a "b c' ' ' '"' '"'
check "join" 0 '"a b" c' join ' ' '"' '"' ' ' 'a b' c
check "replace growing" 0 "3 aaaaaa" replace aaa a aa
check "replace empty find" 0 "0 abc" replace abc '' x

check "list" 0 'TRUE
<a>
<>
<b>
`a````b`' value list '`a````b`'
check "list odd" 0 "FALSE" value list '```'
check "placement short" 0 "FALSE" value placement 1,2,3,4,5,6,7,8,9
check "placement" 0 "TRUE
1,2,3,4,5,6,7,8,9,10" value placement 1,2,3,4,5,6,7,8,9,10
check "font two-word face" 0 "TRUE
1,2,3,4,5,a,b,c,d,e,f,g,h,Courier New" value font '1,2,3,4,5,a,b,c,d,e,f,g,h,Courier New'
check "int" 0 "TRUE
-12" value int -12
check "ushort bad" 0 "FALSE" value ushort x

check "numparse 0x" 0 "valid 0 16" numparse 0x
check "numparse 08" 0 "invalid" numparse 08
check "numparse inner blank" 0 "invalid" numparse '1 2'
check "numparse trimmed" 0 "valid 12 10" numparse ' 12 '
check "numparse overflow" 0 "invalid" numparse 4294967296
check "numformat octal 0" 0 "00" numformat 0 8
check "numformat hex 0" 0 "0x0" numformat 0 16
check "numformat hex" 0 "0xABC" numformat 2748 16
check "numformat top decimal" 0 "4294967295" numformat 4294967295 10
check "numformat radix 2" 0 "FALSE" numformat 5 2

check "profile write" 0 "" profile p.ini S write k v
check "profile read" 0 "v" profile p.ini s read K
if [ "$(cat p.ini)" != "[S]
k=v" ]; then
  echo "FAIL profile file: $(od -c p.ini)"
  failures=$((failures + 1))
fi
check "profile delkey" 0 "" profile p.ini S delkey k
check "profile read deleted" 0 "FALSE" profile p.ini S read k
check "profile empty value" 0 "" profile p.ini S write e ''
check "profile read empty" 0 "FALSE" profile p.ini S read e
check "profile delsection" 0 "" profile p.ini S delsection
if [ -s p.ini ]; then
  echo "FAIL profile delsection left: $(cat p.ini)"
  failures=$((failures + 1))
fi

check "launch exit code" 0 "exit 3" launch sh -c 'exit 3'
check "launch argv kept" 0 "a b|c
exit 0" launch sh -c 'printf "%s|%s\n" "$1" "$2"' sh 'a b' c
check "launch no path" 2 "exception: No exe filename supplied" launch '' x
check "cmdline quoting" 0 '"my prog" "a b" c' cmdline 'my prog' 'a b' c
check "cmdline quoted once" 0 '"my prog" x' cmdline '"my prog"' x

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all kedhost gui checks passed"
