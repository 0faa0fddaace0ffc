#!/bin/bash
# External benchmark of the linker program (not run by CTest): wall time and
# peak memory of
#   1. 20,000 parts in 200 "-Z" commands beside 1,000 absolute blocks ("-d":
#      the Linker phase only);
#   2. 5,000 parts in 50 "-P" commands ("-d");
#   3. a 1 MB image with two CRC-32 checksums, written as raw binary
#      (Linker and Dumper).
# Usage: tovik_placement_bench.sh <build directory>
. "$(dirname "${BASH_SOURCE[0]}")/../support/tovik_bench.sh"

hdr() { printf 'restart 01 05 03 10 01 01 64 s1"%s"' "$1"; }
aux1='54 n2:0x1700 s1""'

# module <name> <parts> <absolute blocks>: parts S0.. of 0x20 to 0x50 bytes
# (last byte written) and 16-byte absolute blocks every 0x1000 bytes from
# 0x800000.
module() {
  local name=$1 parts=$2 blocks=$3 i size
  {
    hdr "$name"
    printf ' %s' "$aux1"
    for ((i = 0; i < parts; i++)); do
      size=$((0x20 + (i % 4) * 0x10))
      # Part numbers above 255 need the wide location record.
      if ((i < 256)); then
        printf ' 4B 00 n2:%d 21 s1"S%d" 3B %02X n4:%d 36 00' "$i" "$i" "$i" "$((size - 1))"
      else
        printf ' 4B 00 n2:%d 21 s1"S%d" C7 n2:%d n4:%d 36 00' "$i" "$i" "$i" "$((size - 1))"
      fi
    done
    for ((i = 0; i < blocks; i++)); do
      printf ' 3A n2:0 n4:%d 39 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00' \
        "$((0x800000 + i * 0x1000))"
    done
    printf ' 3F crc FF\n'
  } > "$name.txt"
  "$fixture" "$name.txt" "$name.r01" || { echo "fixture $name failed"; exit 1; }
}

# commands <option> <count> <per command> <span>: one command per group of
# segments, each with a range of its own.
commands() {
  local option=$1 count=$2 per=$3 span=$4 c s names
  args=()
  for ((c = 0; c < count; c++)); do
    names=""
    for ((s = 0; s < per; s++)); do names+="${names:+,}S$((c * per + s))"; done
    args+=("$option(CODE)$names=$(printf '%X-%X' $((c * span)) $((c * span + span - 1)))")
  done
}

module SEQ 20000 1000
commands -Z 200 100 0x4000
measure "20,000 parts in 200 -Z commands, 1,000 absolute blocks" -S -cz80 -d SEQ.r01 "${args[@]}"

module PACK 5000 0
commands -P 50 100 0x4000
measure "5,000 parts in 50 -P commands" -S -cz80 -d PACK.r01 "${args[@]}"

# The image: sixteen 64 KB parts of IMAGE, every byte written.
awk -v header="$(hdr IMG) $aux1" 'BEGIN {
  printf "%s", header
  for (p = 0; p < 16; p++) {
    printf " 4B 00 n2:%d 21 s1\"IMAGE\" 3B %02X n4:0", p, p
    for (i = 0; i < 65536; i++) printf " 36 %02X", (i * 7 + p) % 256
  }
  print " 3F crc FF"
}' > IMG.txt
"$fixture" IMG.txt IMG.r01 || { echo "fixture IMG failed"; exit 1; }
measure "1 MB image, two CRC-32 checksums, raw binary" -S -cz80 IMG.r01 \
  '-Z(CODE)IMAGE,CHECKSUM=0-10FFFF' -H00 '-J4,crc32=0-7FFFF' '-J4,crc32,,__second=80000-FFFFF' \
  -Fraw-binary -o out.bin
