#!/bin/bash
# Runs the linker's Loader phase on object files written by vorda-fixture
# and compares the messages and exit status byte for byte: the minimal
# modules, every kind of corrupt file, version and processor rules, and
# the checks of a module's contents.
. "${Z80_SOURCE:?}/tests/support/tovik_cases.sh"

# check <name> <expected status> <expected output> <arguments...>
# "@" in the expected output stands for the resolved path of <name>.r01.
check() {
  local name=$1 status=$2 expected=$3
  shift 3
  expected=${expected//@/$work/$name.r01}
  local output got
  output=$("$tovik" "$@" "$name.r01"; printf '%s' "|$?")
  got=${output##*|}
  output=${output%|*}
  if [ "$got" != "$status" ] || [ "$output" != "$expected" ]; then
    fail "$name: status $got (want $status)"
    diff <(printf '%s' "$expected") <(printf '%s' "$output") | head -20
  fi
}

header='restart 01 05 03 10 01 01 64 s1"m"'   # module m, version 5, little-endian 16-bit
aux1='54 n2:0x1700 s1""'                    # t_aux_1: the z80
z80='-S -cz80 -d'
intel='-S -Fintel-standard -d'

# The minimal modules.
make min12 'restart 01 05 03 00 01 01 64 s1"" 3F crc FF'
make min17 "$header $aux1 3F crc FF"
check min17 0 "" $intel
output=$("$tovik" $intel min12.r01; printf '|%s' "$?")
case "$output" in
  $'Error[e57]: No CPU defined\n\nAvailable CPUs:\n'*$'\nFatal!\a Execution terminated...\n|3') ;;
  *) fail "min12 without a processor: $output" ;;
esac
check min12 0 "" $z80
: > empty.r01
check empty 0 "Warning[w57]: The file @ is empty and will be ignored."$'\nWarning[w10]: No modules to link\n' $z80

# Corrupt files.
make not_vorda "restart 02 05 03 10 01 01 64 s1\"m\" $aux1 3F crc FF"
check not_vorda 3 "Error[e111]: The file \"@\" is not a VORDA file$fatal_line" $intel
make bad_crc "01 05 03 10 01 01 64 01 6D 54 17 00 00 3F D6 D8 FF"
check bad_crc 3 "Error[e3]: Corrupt file.  Checksum failed in module m ( @ ). Linker checksum is 0xd6d9, module checksum is 0xd6d8$fatal_line" $intel
make no_eof "$header $aux1 3F crc"
check no_eof 3 "Error[e1]: Corrupt file.  Unexpected end of file in module m ( @ ) encountered$fatal_line" $intel
make eof_inside "$header $aux1 FF 3F crc FF"
check eof_inside 3 "Error[e7]: Corrupt file.  Unexpected VORDA-format end of file encountered in module m ( @ )$fatal_line" $intel
make unknown_tag "$header $aux1 40 3F crc FF"
check unknown_tag 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( @ ). Tag  unknown [64]$fatal_line" $intel
make call_graph_tag "$header $aux1 AD n2:1 3F crc FF"
check call_graph_tag 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( @ ). Tag  t_ref_fn [173]$fatal_line" $z80
make version11 "restart 01 0B 03 10 01 01 64 s1\"m\" $aux1 3F crc FF"
check version11 3 "Error[e59]: Module m ( @ ) uses VORDA revision 11. This TOVIK only supports VORDA revisions up to 10$fatal_line" $intel
make cut_header 'restart 01 05 03 10 01'
check cut_header 3 "Error[e1]: Corrupt file.  Unexpected end of file in module NO MODULE NAME ( @ ) encountered$fatal_line" $z80
make continuation_first "restart 3C $aux1 3F crc FF"
check continuation_first 3 "Error[e111]: The file \"@\" is not a VORDA file$fatal_line" $z80

# Versions and processors.
make v8_revision "restart 01 08 03 10 01 01 64 s1\"m\" BD 08 00 03 00 $aux1 3F crc FF"
check v8_revision 3 "Error[e59]: Module m ( @ ) uses VORDA revision 8.0.3. This TOVIK only supports VORDA 8 revisions up to 8.0.2$fatal_line" $z80
make v8_accepted "restart 01 08 03 10 01 01 64 s1\"m\" BD 08 00 02 01 07 07 $aux1 3F crc FF"
check v8_accepted 0 "" $z80
make v9_temporary "restart 01 09 03 10 01 01 64 s1\"m\" BD 09 00 01 00 $aux1 3F crc FF"
check v9_temporary 3 "Error[e132]: Module m ( @ ) uses VORDA version 9.0. This version of VORDA was temporary and is no longer supported by TOVIK"$'\n' $z80
make address_types "$header $aux1 3F crc restart 01 05 02 10 01 01 64 s1\"n\" $aux1 3F crc FF"
check address_types 3 "Error[e5]: Inconsistent address types. Module n ( @ ) uses <0x2: 16-bit, big-endian>, but previous module(s) used <0x3: 16-bit, little-endian>$fatal_line" $z80
make unknown_cpu "$header 54 n2:0x4D00 s1\"\" 3F crc FF"
check unknown_cpu 3 "Error[e112]: The module m is for an unknown cpu (tid = 77). Either the file is corrupt or you need a later version of TOVIK"$'\n' $z80
make error_tag "$header $aux1 3C 3F crc FF"
check error_tag 0 "Warning[w1]: Error tag encountered in module m ( @ )"$'\n' $z80

# Module contents. t_symbol_def of an external: class 5, number, value, name, type, no attributes.
ext() { printf '4C 05 n2:%s n4:0 s1"x%s" n2:0 00' "$1" "$1"; }
make externals_gap "$header $aux1 $(ext 0) $(ext 2) 3F crc FF"
check externals_gap 3 "Error[e113]: Corrupt input file: \"Non-consecutive external numbers\" in module m ( @ )$fatal_line" $z80
seg='4B 00 n2:0 20 s1"CODE"'   # t_seg: part 0 of CODE
make part_twice "$header $aux1 $seg $seg 3F crc FF"
check part_twice 3 "Error[e10]: Corrupt file.  Segment no. 0 declared twice in module m ( @ )$fatal_line" $z80
make fixup_count "$header $aux1 $seg 3B 00 n4:0 1E 00 04 00 00 00 00 00 3F crc FF"
check fixup_count 3 "Error[e23]: Corrupt file.  T_REL_FI_8 or T_EXT_FI_8 is corrupt in module m ( @ )$fatal_line" $z80
class7='4C 07 n2:0 n4:0 s1"v" n2:0 00'
make class7_outside "$header $aux1 $class7 3F crc FF"
check class7_outside 3 "Error[e113]: Corrupt input file: \"unexpected storage class\" in module m ( @ )$fatal_line" $z80
make class7_inside "$header $aux1 48 n2:0 $class7 49 3F crc FF"
check class7_inside 0 "" $z80
make overlap "$header $aux1 3A n2:0 n4:0x100 39 04 00 00 00 00 3A n2:0 n4:0x102 39 04 00 00 00 00 3F crc FF"
check overlap 3 "Error[e76]: Absolute segments overlaps in module m ( @ )"$'\n' $z80
check overlap 0 "Warning[w19]: Absolute segments overlaps in module m ( @ )"$'\n' $z80 -z
make touching "$header $aux1 3A n2:0 n4:0x100 39 04 00 00 00 00 3A n2:0 n4:0x200 39 02 00 00 3A n2:0 n4:0x104 36 00 3F crc FF"
check touching 0 "" $z80

# Corrupt numbers are reported, never used.
make undeclared_part "$header $aux1 $seg 3B 05 n4:0 3F crc FF"
check undeclared_part 3 "Error[e19]: Corrupt file.  Undefined segment referenced in module m ( @ )$fatal_line" $z80
make external_range "$header $aux1 $(ext 0) $seg 3B 00 n4:0 5D n2:3 n4:0 5B 3F crc FF"
check external_range 3 "Error[e20]: Corrupt file.  External index out of range in module m ( @ )$fatal_line" $z80
make item_part "$header $aux1 $seg 3B 00 n4:0 20 07 n2:0 3F crc FF"
check item_part 3 "Error[e19]: Corrupt file.  Undefined segment referenced in module m ( @ )$fatal_line" $z80
make self_macro "$header $aux1 D1 var:1 sv\"\\xD2\\x01\" D2 01 3F crc FF"
check self_macro 3 "Error[e113]: Corrupt input file: \"VORDA macro nesting too deep\" in module m ( @ )$fatal_line" $z80
make undefined_macro "$header $aux1 D2 07 3F crc FF"
check undefined_macro 3 "Error[e113]: Corrupt input file: \"Undefined VORDA macro 7\" in module m ( @ )$fatal_line" $z80
make name_index "$header $aux1 CE n4:0 02 n2:0 n4:0 n4:9 n2:0 n2:0 00 3F crc FF"
check name_index 3 "Error[e113]: Corrupt input file: \"Reference to undefined name\" in module m ( @ )$fatal_line" $z80
make try_short "$header $aux1 DC 01 05 3F crc FF"
check try_short 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( @ ). Tag  t_try [220]$fatal_line" $z80
make try_overrun "$header $aux1 DC 04 02 01 05 00 3F crc FF"
check try_overrun 3 "Error[e8]: Corrupt file.  Unknown or misplaced tag encountered in module m ( @ ). Tag  t_try [220]$fatal_line" $z80

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
exit 0
