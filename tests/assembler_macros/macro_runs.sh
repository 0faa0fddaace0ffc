#!/bin/sh
# Macros, repeat blocks and structured assembly through the console
# assembler: code bytes of ASEG from 0, messages, exit codes, listings.
. "$(dirname "$0")/qelz80_cases.sh"

# Statements that are no labels start after a blank: "/  " below.

# Macros: classic and operator dialect, quotes, _args, EXITM, the trace.
bytes "" "M1 MACRO P1,P2 /  DEFB P1,P2,_args /  ENDM /  M1 1,2" "01 02 02"
bytes "" "M1 MACRO P1,P2 /  DEFB P1,P2,_args /  ENDM /  M1 <1,2>,3" "01 02 03 02"
bytes "" "M1 MACRO P1,P2 /  DEFB P1,_args /  DEFB 9 P2 /  ENDM /  M1 1" "01 01 09"
bytes "-M[]" "M1 MACRO P1,P2 /  DEFB P1,P2 /  ENDM /  M1 [1,2],3" "01 02 03"
bytes "" "M1 MACRO P1 /  DEFB P1 /  ENDM /  M1 7 ; comment" "07"
bytes "" " MACRO M2 /  DEFB \?,\@,\@ /  ENDM /  M2 1,2" "02 00 01"
bytes "" " MACRO M2 /  DEFB \\0,\\1 /  ENDM /  M2 4,5" "04 05"
bytes "" " MACRO M2 /  DEFB \\L0.\\%,\\L3.\\L2\\+ /  ENDM /  M2 abc" "03 05"
bytes "" "BM MACRO Q /  DEFB Q,_args /  ENDM / AM MACRO P /  DEFB P,_args /  BM P,P /  DEFB _args /  ENDM /  AM 4" "04 01 04 02 01"
bytes "" "INNER MACRO /  DEFB 1 /  ENDM / OUTER MACRO /  INNER /  DEFB 2 /  ENDM /  OUTER /  OUTER" "01 02 01 02"
bytes "" "M3 MACRO /  .IF 1 /  DEFB 7 /  EXITM /  .ENDIF /  DEFB 8 /  ENDM /  M3 /  NOP" "07 00"
absent "" "M3 MACRO /  .IF 1 /  EXITM /  .ENDIF /  ENDM /  M3" "Unbalanced conditional"
message "" " ENDM" "ENDM or EXITM not in macro" 3
message "" " EXITM /  NOP" "ENDM or EXITM not in macro" 2
message "-B" "M1 MACRO P1 /  DEFB P1 /  ENDM /  M1 1" "Data stored during macro recording:" 0
message "-B" "M1 MACRO P1 /  DEFB P1 /  ENDM /  M1 1" "End of 'M1'" 0
message "" " MACRO NOP /  ENDM" "Error[34]: May not be redefined" 2
message "" "M1 MACRO /  DEFB 1" "Unexpected end of file encountered" 3
listed "" "M1 MACRO P1 /  DEFB P1 /  ENDM /  M1 5" "4.1  000000 05        DEFB 5"
listed "" "M3 MACRO /  DEFB 7 /  EXITM /  DEFB 8 /  ENDM /  M3" "6.3  000001           DEFB 8"

# LOCAL: each call has labels of its own; the outer meaning comes back.
bytes "" "W MACRO /  LOCAL L1 / L1 NOP /  JP L1 /  ENDM /  W /  W" "00 C3 00 00 00 C3 04 00"
bytes "" "W MACRO /  LOCAL L1,L2 /  JP L2 / L1 NOP / L2 JP L1 /  ENDM /  W /  W" \
  "C3 04 00 00 C3 03 00 C3 0B 00 00 C3 0A 00"
bytes "-s-" "w MACRO /  local lp / Lp NOP /  JP lP /  ENDM /  w /  w" "00 C3 00 00 00 C3 04 00"
bytes "" "L1 EQU 7 / W MACRO /  LOCAL L1 / L1 NOP /  JP L1 /  ENDM /  W /  DEFB L1" "00 C3 00 00 07"
bytes "" "INR MACRO /  LOCAL X / X DEFB X /  ENDM / OUTR MACRO /  LOCAL X / X DEFB X /  INR /  DEFB X /  ENDM /  NOP /  OUTR /  OUTR" \
  "00 01 02 01 04 05 04"
bytes "" "M1 MACRO /  DEFB _args /  LOCAL _args /  ENDM /  M1 1,2" "02"
message "" "W MACRO /  LOCAL L1 / L1 NOP /  ENDM /  W /  DEFB L1" "Error[50]: Undefined symbol:'L1'" 2
message "" " LOCAL L /  NOP" "Error[77]: LOCALs not allowed in this context, ('L')" 2
write_source " LOCAL L /  NOP"
n=$("$qelz80" -S t.s01 2>&1 | grep -c 'Error\[77\]')
[ "$n" = "1" ] || { echo "FAIL LOCAL outside a macro: $n reports of message 77"; failures=$((failures + 1)); }

# A diagnostic on an expanded line names the call that produced it.
nl='
'
message "" "M1 MACRO /  FOO /  ENDM /  NOP /   M1 5" "\"t.s01\",5  Error[40]: Bad instruction${nl}  M1 5${nl}--^${nl}\"t.s01\",5 <- macro line location" 2
message "" "M1 MACRO P /  REPT 1 /  FOO P /  ENDR /  ENDM /  M1 5" "${nl} M1 5${nl}-^${nl}\"t.s01\",6 <- macro line location" 2
absent "" "M1 MACRO /  NOP /  ENDM /  M1 /  FOO" "macro line location"

# Limits: no crash; only the 36th actual ends the run with the internal error.
message "" "SELF MACRO /  SELF /  ENDM /  SELF" "Too deep macro nesting (max is 100)" 3
message "-c!" "SELF MACRO /  SELF /  ENDM /  SELF" "Too deep macro nesting (max is 100)" 0
# 35 actuals are the most a call can reach; a 36th ends the run with the
# internal error and leaves no object.
bytes "" "MM MACRO /  DEFB _args /  ENDM /  MM $(seq -s, 1 35)" "23"
rm -f t.r01
message "" "MM MACRO /  DEFB _args /  ENDM /  MM $(seq -s, 1 36)" "In function: A10:actuals_scan
Diagnostic: Too many actuals" 3
[ ! -e t.r01 ] || { echo "FAIL 36 arguments: t.r01 written"; failures=$((failures + 1)); }
long=$(printf '%0300d' 0)
message "" " IF A == $long /  NOP" "Error[12]: String too long (max is 256)" 2
absent "" " IF A == $long /  NOP" "I N T E R N A L"

# Repeat blocks.
bytes "" " REPT 3 /  NOP /  ENDR" "00 00 00"
bytes "" " REPT 0 /  NOP /  ENDR /  HALT" "76"
message "" " REPT -1 /  NOP /  ENDR" "Expression must yield non-negative result" 2
bytes "" " REPTI V,1,2,3 /  DEFB V /  ENDR" "01 02 03"
bytes "" " REPTI V,\"1,2\",3 /  DEFB V /  ENDR" "01 02 03"
bytes "" " REPTC C1,\"AB\" /  DEFB 'C1' /  ENDR" "41 42"
bytes "" " REPTC C1, AB /  DEFB 'C1' /  ENDR" "20 41 42"
bytes "" " REPTI R,0 /  EXX /  ENDR" "D9"
bytes "" " REPT 2 /  REPT 1 /  DEFB 1 /  ENDR /  REPT 1 /  DEFB 2 /  ENDR /  ENDR" "01 02 01 02"
bytes "" " REPT 2 /  REPT 2 /  NOP /  ENDR /  HALT /  ENDR" "00 00 76 00 00 76"
bytes "" "M1 MACRO P1 /  REPT 2 /  DEFB P1 /  ENDR /  ENDM /  M1 6" "06 06"
bytes "" "M1 MACRO P1 /  DEFB P1 /  ENDM /  REPTI X,1,2 /  M1 X /  ENDR" "01 02"
message "" " ENDR" "End of block-repeat without start" 2
message "" " REPT 2 /  NOP /  END" "Repeat directive unbalanced" 2
message "" " REPT 2 /  NOP /  ENDM" "End of repeat expected" 3
listed "" " REPT 2 /  NOP /  ENDR" "3.2  000001 00        NOP"

# Structured assembly.
bytes "" " IF A == 5 /  NOP /  ELSE /  NOP /  ENDIF" "FE 05 C2 09 00 00 C3 0A 00 00"
bytes "" " IF A <= 5 /  NOP /  ENDIF" "FE 05 28 03 F2 08 00 00"
bytes "" " FOR A = 1 TO 10 /  NOP /  ENDF" "3E 01 C3 07 00 00 3C FE 0A FA 05 00 CA 05 00"
bytes "" " for a = 10 downto 1 by 2 /  NOP /  endf" "3E 0A C3 08 00 00 D6 02 FE 01 F2 05 00"
bytes "" " WHILE <NZ> /  NOP /  ENDW" "CA 07 00 00 C3 00 00"
bytes "" " REPEAT /  NOP /  UNTIL A == B" "00 B8 C2 00 00"
bytes "" " IF A != 1 /  NOP /  ELSEIF A == 2 /  HALT /  ENDIF" "FE 01 CA 09 00 00 C3 0F 00 FE 02 C2 0F 00 76"
bytes "" " SWITCH A /  CASE 1 /  NOP /  CASE 2 /  HALT /  ENDS" "FE 01 C2 09 00 00 C3 0E 00 FE 02 C2 0F 00 76"
bytes "" " SWITCH A /  CASE 1 /  BREAK /  CASE 2 /  HALT /  ENDS" "FE 01 C2 08 00 C3 0E 00 FE 02 C2 0E 00 76"
bytes "" " SWITCH A /  CASE 1 .. 3 /  NOP /  DEFAULT /  HALT /  ENDS" "FE 01 FA 0D 00 FE 03 28 03 F2 0D 00 00 76"
bytes "" " WHILE <Z> /  BREAK /  CONTINUE /  ENDW" "C2 0C 00 C3 0C 00 C3 00 00 C3 00 00"
message "" " IF A<5" "Error[0]: Invalid syntax" 2
message "" " FOR A = 1 TO 10 BY 5 /  NOP /  ENDF" "Error[406]: Too large or negative step value" 2
message "" " FOR A = 1 TO 10 BY 5 /  NOP /  ENDF" "Error[407]: ENDF without matching FOR" 2
message "" " WHILE <Z> /  BREAK 4 /  ENDW" "Error[416]: Cannot break that number of times" 2
message "" " WHILE <Z> /  BREAK X /  ENDW" "Error[415]: Cannot solve value" 2
count=$(printf '%0118d' 1)
bytes "" " WHILE <Z> /  BREAK $count /  ENDW" "C2 09 00 C3 09 00 C3 00 00"
message "" " WHILE <Z> /  BREAK 0$count /  ENDW" "Error[415]: Cannot solve value" 2
absent "" " WHILE <Z> /  BREAK 0$count /  ENDW" "I N T E R N A L"
message "" " BREAK" "Error[408]: Nothing to BREAK out of" 2
message "" " ELSE" "Error[402]: ELSE without matching IF" 2
message "" " IF <Z> /  ELSE /  ELSEIF <Z> /  ENDIF" "Error[422]: ELSEIF cannot be used after ELSE" 2
message "" " IF <Z> /  NOP" "Unbalanced structured assembly directives" 2
message "" " IF <Z> /*" "Error[417]: Unterminated C-comment" 2
listed "" "_?0 NOP /  IF A == 1 /  NOP /  ENDIF" "JP      NZ,_?1"
absent "" "_?0 NOP /  IF A == 1 /  NOP /  ENDIF" "Error"
message "" "M1 MACRO /  IF <Z> /  ENDM /  M1 /  ENDIF" "Unbalanced structured assembly directives" 3

[ $failures -eq 0 ] || exit 1
