#!/bin/bash
# The linker's cross-module type checks on fixture modules: the texts of
# warnings 6, 35 and 31, what "-wt", "-G" and "-ws" change, and corrupt
# type records.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# make <name> <module name> <records>: a v5 z80 module in <name>.r01
make() {
  printf 'restart 01 05 03 10 01 01 64 s1"%s" 54 n2:0x1700 s1"" %s 3F crc FF\n' "$2" "$3" > "$1.txt"
  "$fixture" "$1.txt" "$1.r01" || fail "fixture $1"
}

# check <label> <expected status> <expected output> <arguments...>
# "@" in the expected output stands for the directory of the files.
check() {
  local label=$1 status=$2 expected=$3
  shift 3
  expected=${expected//@/$work}
  local output got
  output=$("$tovik" -S -cz80 -d "$@"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$label: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
}

# Absolute entry and external of f with type 100.
entry_f='4C 01 n2:0 n4:0 s1"f" n2:100 00'
external_f='4C 05 n2:0 n4:0 s1"f" n2:100 00'
make a A "4A 00 64 0F 00 05 $entry_f"      # unsigned int *
make b B "4A 00 64 0F 00 06 $external_f"   # int *
make c C "4A 00 64 0F 00 06 $entry_f"

w6='Warning[w6]: Type conflict for external/entry "f", in module B against external/entry in module A; different basic types'
check external_types 0 "$w6
  /* In module B: */
  int * f;
  /* In module A: */
  unsigned int * f;
" a.r01 b.r01
check without_extra_info 0 "$w6
" -wt a.r01 b.r01
check type_check_off 0 "" -G a.r01 b.r01
check warnings_stop 1 "$w6
  /* In module B: */
  int * f;
  /* In module A: */
  unsigned int * f;
" -ws a.r01 b.r01
check equal_types 0 "" c.r01 b.r01

# Under the MISRA C rule on compatible declarations the conflict is error
# 146, with its declarations on the terminal too.
misra_text() {
  printf '%s' "Error[e146]: Type conflict for external/entry \"f\", in module B against external/entry in module A; different basic types - if objects or functions are declared more than once, they shall have compatible declarations (MISRA C rule $1)
  /* In module B: */
  int * f;
  /* In module A: */
  unsigned int * f;"
}
check misra_1998 2 "$(misra_text 26)"$'\n' --misrac1998=26 a.r01 b.r01
check misra_2004 2 "$(misra_text 8.4)"$'\n' --misrac2004=8.4 a.r01 b.r01
check misra_other_rule 0 "$w6
  /* In module B: */
  int * f;
  /* In module A: */
  unsigned int * f;
" --misrac1998=25 a.r01 b.r01

# Every MULTWEAK definition of f is compared, not only the one that
# became the definition.
multweak_f='4B 00 n2:0 21 s1"CODE" 4C 1D n2:0 n4:0 s1"f" n2:100 00'
make mu A "4A 00 64 0F 00 05 $multweak_f"   # unsigned int *
make ml D "4A 00 64 0F 00 08 $multweak_f"   # long *
make mi E "4A 00 64 0F 00 06 $multweak_f"   # int *
w6_d='Warning[w6]: Type conflict for external/entry "f", in module B against external/entry in module D; different basic types
  /* In module B: */
  int * f;
  /* In module D: */
  long * f;
'
check multweak_chain 0 "$w6
  /* In module B: */
  int * f;
  /* In module A: */
  unsigned int * f;
$w6_d" '-Z(CODE)CODE=0-FFFF' mu.r01 ml.r01 b.r01
check multweak_later 0 "$w6_d" '-Z(CODE)CODE=0-FFFF' mi.r01 ml.r01 b.r01

# Struct S of two modules: t_type 17 with tag, size, members.
struct_s() { printf '4A 00 64 11 s1"S" n4:%s n2:%s %s' "$1" "$2" "$3"; }
members_wx='n4:0 s1"w" n2:6 n4:2 s1"x" n2:6'
members_wy='n4:0 s1"w" n2:6 n4:2 s1"y" n2:6'
make sa A "$(struct_s 4 2 "$members_wx") 4C 01 n2:0 n4:0 s1\"a\" n2:100 00"
make sb B "$(struct_s 4 2 "$members_wy") 4C 01 n2:0 n4:0 s1\"b\" n2:100 00"
make si A "$(struct_s 0 0 "") 4C 01 n2:0 n4:0 s1\"a\" n2:100 00"
check struct_tags 0 "Warning[w35]: There is more than one definition for the struct/union type with tag 'S'; class/struct/union field names do not match: y vs x
  struct S /* Elements: 2, Bytes: 4 */
           /* First seen in B */
  { 
    int w;
    int y;
  };
  struct S /* Elements: 2, Bytes: 4 */
           /* First seen in A */
  { 
    int w;
    int x;
  };
" sa.r01 sb.r01
check incomplete_struct 0 "" si.r01 sb.r01
check struct_tags_off 0 "" -G sa.r01 sb.r01

# Plain char signedness.
make ca A "4F 36 81"
make cb B "4F 36 01"
check plain_char 0 "Warning[w31]: Modules have been compiled with possibly incompatible settings: Module A uses signed plain chars, while module B uses unsigned plain chars
" ca.r01 cb.r01

# Corrupt type records.
make bad_sub_tag m "4A 00 64 2D 00 05"
check bad_sub_tag 3 "Error[e113]: Corrupt input file: \"Unknown type record sub-tag\" in module m ( @/bad_sub_tag.r01 )$fatal_line" bad_sub_tag.r01
make bad_name_kind m "CD n4:1 09"
check bad_name_kind 3 "Error[e113]: Corrupt input file: \"Unknown scoped-name sub-tag\" in module m ( @/bad_name_kind.r01 )$fatal_line" bad_name_kind.r01
make undefined_type m "4A 00 64 0F 00 06 4C 01 n2:0 n4:0 s1\"f\" n2:101 00"
check undefined_type 3 "Error[e113]: Corrupt input file: \"Reference to undefined type\" in module m ( @/undefined_type.r01 )$fatal_line" undefined_type.r01
chain=$(for i in $(seq 100 20099); do printf '4A n2:%d 0F n2:%d ' "$i" $((i + 1)); done)
make deep m "$chain 4A n2:20100 0F n2:6 $entry_f"
check deep 3 "Error[e113]: Corrupt input file: \"Type nesting too deep\" in module m ( @/deep.r01 )$fatal_line" deep.r01
# An item count that runs past the end of the file stops there.
make past_end m "4A n2:100 33 n2:6 n4:0xFFFFFFFF n4:0xFFFFFFFF n4:0xFFFFFFFF"
output=$(timeout 20 "$tovik" -S -cz80 -d past_end.r01; printf '|%s' "$?")
case "$output" in
  "Error[e1]: Corrupt file.  Unexpected end of file in module m ( $work/past_end.r01 ) encountered"*'|3') ;;
  *) fail "count past the end: $output" ;;
esac
# A pointer to itself prints without end of recursion.
make cycle A "4A 00 64 0F 00 64 $entry_f"
output=$(timeout 20 "$tovik" -S -cz80 -d cycle.r01 b.r01; printf '|%s' "$?")
case "$output" in
  'Warning[w6]: Type conflict for external/entry "f"'*'|0') ;;
  *) fail "cycle: $output" ;;
esac

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
exit 0
