#!/bin/sh
# The '#' lines through the console assembler: code bytes of ASEG from 0,
# messages and exit codes.
. "$(dirname "$0")/qelz80_cases.sh"

bytes "" "#define X 5 / LD A,X" "3E 05"
bytes "" "#if 0 / NOP / #elif 1 / HALT / #else / EI / #endif" "76"
bytes "" "#if 1 / NOP / #elif 1 / HALT / #else / EI / #endif" "00"
bytes "" "#if 0 / NOP / #elif 0 / HALT / #else / EI / #endif" "FB"
bytes "" "#if 0 / NOP / #elif 1 / HALT / #elif 1 / DI / #endif" "76"
bytes "" "#if 0 / #if 1 / NOP / #endif / #else / HALT / #endif" "76"
bytes "" "#define F(a,b) a##b / xy EQU 3 / DEFB F(x, y)" "03"
bytes "" "#define S(a) #a / DEFB S(p q)" "70 20 71 00"
bytes "" " DEFW __VER__" "96 01"
bytes "" " DEFW __TID__" "00 17"
bytes "-v1" " DEFW __TID__" "10 17"
bytes "-uu" " DEFW __TID__" "80 17"
bytes "-DSYMB=7" " DEFB SYMB" "07"
bytes "" "#define Y 1 / #ifdef Y / NOP / #endif / #ifndef Y / HALT / #endif" "00"
bytes "" "#define Y 1 / #undef Y / #ifdef Y / NOP / #else / HALT / #endif" "76"
bytes "" "#if defined(Q) / NOP / #else / HALT / #endif" "76"
bytes "" "#define Q 2 / #if Q == 2 / NOP / #endif" "00"
bytes "" "#if UNDEFINED_NAME / NOP / #else / HALT / #endif" "76"
bytes "" "#if 0 / #error not here / #endif / NOP" "00"
bytes "" "#line 5 / #pragma anything / NOP" "00"

message "" '#message "hi"' "#message: hi" 0
message "" "#error oops" "Error[25]: #error 'oops'." 3
message "" "#else" "Unmatched #else, #endif or #elif" 3
absent "-d" "#else / #endif" "Unmatched"
message "" "#frob" "No such pre-processor command: 'frob'" 2
message "" "#if 0 / #frob / #endif" "No such pre-processor command: 'frob'" 2
message "" "#define X 1 / #define X 2" "Warning[9]: Macro redefined" 0

# 51 nested blocks
src=""
i=0
while [ $i -lt 51 ]; do src="$src#if 1 / "; i=$((i + 1)); done
message "" "$src NOP" "Too deep block nesting (max is 50)" 3

# #include through a #define name, and the depth limit
printf ' DEFB 9\n' > inc.s01
bytes "" '#define MYINC "inc.s01" / #include MYINC' "09"
bytes "" '#include "inc.s01"' "09"
i=0
while [ $i -lt 12 ]; do printf '#include "n%d.s01"\n' $((i + 1)) > n$i.s01; i=$((i + 1)); done
message "" '#include "n0.s01"' "Too deep #include nesting (max is 10)" 3
message "" '#include nothing' "Invalid #include file name" 3

[ $failures -eq 0 ] || exit 1
