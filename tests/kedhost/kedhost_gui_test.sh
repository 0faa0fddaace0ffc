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

check "keytext ctrl shift" 0 "Ctrl+Shift+A" keytext 13 0x41
check "keytext num decimal" 0 "Ctrl+Num ." keytext 9 110
check "keytext clear" 0 "Clear" keytext 1 12
check "keytext break" 0 "Alt+Break" keytext 17 3
check "keytext bad key" 1 "" keytext 1 0x10000
check "selection of three" 0 'count 3
0 a.c
1 b.c
2 c.c
3 ' selection '"a.c" "b.c" "c.c"'
check "selection of one" 0 'count 1
0 x.c
1 ' selection x.c
long=""
want=""
for i in $(seq 0 59); do
  long="$long\"name_$i.c\" "
  want="$want
$i name_$i.c"
done
check "selection of 600 characters" 0 "count 60$want
60 " selection "$long"

check "listview one line" 0 "rows: 1 0 0 0 0 0" listview 1 1 5 1
check "listview one line down" 0 "rows: 1 0 0 0 0 0" listview 1 1 5 1 linedown
check "listview one line up" 0 "rows: 1 0 0 0 0 0" listview 1 1 5 1 lineup
check "listview wheel 120" 0 "rows: 47 48 49 50 51 52 53 54 55 56 57" listview 1 100 10 50 wheel 120
check "listview wheel 39" 0 "rows: 50 51 52 53 54 55 56 57 58 59 60" listview 1 100 10 50 wheel 39
check "listview bottom" 0 "rows: 100 0 0 0 0 0 0 0 0 0 0" listview 1 100 10 50 bottom
check "listview pagedown" 0 "rows: 59 60 61 62 63 64 65 66 67 68 69" listview 1 100 10 50 pagedown
check "listview thumb and resize" 0 "rows: 70 71 72 73" listview 1 100 10 50 thumb 70 resize 3
check "listview bad action" 1 "" listview 1 100 10 50 sideways

check "menuchar select next" 0 "select 1" menuchar o 0 '&Open' '&Options' 'E&xit'
check "menuchar execute" 0 "execute 2" menuchar x -1 '&Open' '&Options' 'E&xit'
check "menuchar none" 0 "none" menuchar q -1 '&Open'
check "menuchar wraps to the first" 0 "select 0" menuchar O 1 '&Open' '&Options' 'E&xit'

check "customdraw item answers" 0 "prepaint
itemprepaint 0
draw 0
itemprepaint 1
itemprepaint 2
draw 2" customdraw 0x20 0 4 0
check "customdraw no item notifications" 0 "prepaint
draw 0
draw 1" customdraw 0 0 0
check "customdraw postpaints" 0 "prepaint
itemprepaint 0
draw 0
itempostpaint 0
postpaint" customdraw 0x30 0x10

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all kedhost gui checks passed"
