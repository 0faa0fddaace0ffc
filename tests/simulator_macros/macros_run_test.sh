#!/bin/sh
# rimz80-run with macro files: the setup file and its hook, macro calls
# through --eval, reading errors, system macros, the macro list and a hook
# that reaches the target's option parser in the start state.
. "${Z80_SOURCE:?}/tests/simulator/rimz80_cases.sh"
tab=$(printf '\t')
printf ':020000003E05BB\n:010002007687\n:00000001FF\n' > halt.hex

# check "description" "got" "want"
check() {
  if [ "$2" != "$3" ]; then
    printf '%s:\n  got  [%s]\n  want [%s]\n' "$1" "$2" "$3"; fail=1
  fi
}
# has "description" file text: the file holds the text as one line.
has() {
  if ! grep -qxF -- "$3" "$2"; then
    printf '%s: no line [%s] in:\n' "$1" "$3"; cat "$2"; fail=1
  fi
}

# The macro list needs no evaluation.
echo 'execUserSetup() { }' > plain.mac
"$run" --host -f plain.mac --macros halt.hex > list.txt 2>/dev/null
check "--macros first line" "$(head -n 1 list.txt)" "__printLastMacroError${tab}()${tab}-"
has "--macros" list.txt "__openFile${tab}(lokar variable, string, predef string)${tab}-"
check "--macros last line" "$(tail -n 1 list.txt)" "execUserSetup${tab}()${tab}plain.mac"
check "--macros count" "$(wc -l < list.txt | tr -d ' ')" "31"

printf '/* old style */\n' > comment.mac
"$run" --host -f comment.mac halt.hex 2> err.txt > /dev/null
if ! grep -q '^Error\[160\]:' err.txt || ! grep -q '^in file comment.mac, row 1, col ' err.txt; then
  echo "/* comment:"; cat err.txt; fail=1
fi

printf 'add(a, b) { return a + b; }\nbad() { break; }\n' > break.mac
"$run" --host -f break.mac --macros halt.hex > list.txt 2> err.txt
has "break outside a loop" err.txt "Error[122]: 'break' unexpected"
has "start-up goes on" err.txt "Download completed, 3 bytes loaded"
if grep -q '^bad' list.txt; then echo "bad is registered"; fail=1; fi

# Everything below calls macros from expressions.
printf 'add(a, b) { return a + b; }\ntwice(a) { return add(a, a); }\nr(n) { return r(n+1); }\n' > add.mac

printf 'execUserSetup() { message "hi ", 1+1:%%x, "\\n"; }\n' > setup.mac
"$run" --host -f setup.mac halt.hex > /dev/null 2> err.txt
check "setup hook" "$(grep -e '^Processing' -e '^   macro' -e '^hi' err.txt)" \
  "Processing file: setup.mac
   macro execUserSetup registered
hi 0x2"

got=$("$run" --host -f add.mac --eval 'add(2,3)' --eval 'twice(add(1,2))' --eval 'add(2)' \
      --eval 'nosuch(1)' --eval 'r(1)' --eval 'add(1,1)' halt.hex 2>/dev/null)
check "calls" "$got" "0${tab}5
0${tab}6
153${tab}Error[153]: Parameter number mismatch calling macro \"add\" 
119${tab}Error[119]: Call to undefined macro 
154${tab}Error[154]: Illegal use of macro \"r\" in file add.mac, row 3, col 22 
0${tab}2"

cat > sys.mac <<'MAC'
execUserSetup() { message __clearBreak("06", "Memory", "F"), " ", __getLastMacroError(), "\n"; __step("into"); }
MAC
"$run" --host -f sys.mac halt.hex > /dev/null 2> err.txt
check "guarded clear and a bad step kind" \
  "$(grep -A1 -x '32 32' err.txt)" \
  "32 32
Error[159]: Illegal value of argument no 1 in macro \"__step()\""

echo 'execUserInit() { __processorOption("-uu"); }' > init.mac
got=$("$run" halt.hex -uu -f init.mac -BATCH stdout; echo "exit $?")
check "option from execUserInit" "$got" "
Fatal error[3]: Multiple option

exit 1"

echo 'execUserSetup() { __processorOption("-uu"); }' > late.mac
"$run" --host -f late.mac halt.hex > /dev/null 2> err.txt
has "option after the load" err.txt 'Error[154]: Illegal use of macro "__processorOption"'

exit $fail
