#!/bin/bash
# The compiler's own object and its assembler text, assembled by qelz80,
# link to the same image. The functions grow from a few bytes to several
# kilobytes, so their jumps take every form: short and long, forward and
# backward, conditional, out of loops (break, continue, goto) and through
# the dense and value tables of switch statements. Each program is built
# at -z3, -z9 and -s9, on the Z80, the HD64180 and (the smaller sizes, to
# fit a bank) in the banked model, and both images are compared byte for
# byte.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
for tool in qelz80 tovik; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

# A function for each body size n: a loop whose body holds n statements
# in each arm, a loop left by n gotos, a dense switch and a sparse one.
sized() { # n
  local n=$1 j c
  echo "int f$n(int k) {"
  echo "  int i, s = 0;"
  echo "  for (i = 0; i < k; i++) {"
  echo "    if (g[i & 7] > 3) {"
  for ((j = 0; j < n; j++)); do echo "      g[(i + $j) & 63] += g[(i + $((j + 1))) & 63] * $((j % 5 + 2));"; done
  echo "      continue;"
  echo "    }"
  for ((j = 0; j < n; j++)); do echo "    w[$((j & 7))] ^= g[$((j & 63))] | $j;"; done
  echo "    if (s > 100) break;"
  echo "    s += g[i & 63];"
  echo "  }"
  echo "  while (s > 1000) {"
  echo "    s -= 7;"
  for ((j = 0; j < n; j++)); do echo "    if (g[$((j & 63))] == $j) goto out;"; done
  echo "  }"
  echo "out:"
  echo "  switch (s & 15) {"
  for ((j = 0; j < 12; j++)); do echo "  case $j: s += g[$j] * $((n % 7 + 1)); break;"; done
  echo "  default: s = 0;"
  echo "  }"
  echo "  switch (s) {"
  for c in 3 100 1000 2000 30000 -5; do echo "  case $c: s = g[$((c & 63))] + $n; break;"; done
  echo "  }"
  echo "  return s;"
  echo "}"
}
program() { # sizes...
  local n
  echo "int g[64];"
  echo "long w[8];"
  for n in "$@"; do sized $n; done
  echo "int main(void) {"
  echo "  int t = 0;"
  for n in "$@"; do echo "  t += f$n(5);"; done
  echo "  return t;"
  echo "}"
}
program 1 4 12 30 70 160 > sizes.c
program 1 4 12 30 > banked.c

# same PROGRAM PROCESSOR BOARD STARTUP LIBRARY OPTIONS...: both roads, one
# image.
same() {
  local p=$1 processor=$2 board=$3 startup=$4 library=$5 what
  shift 5
  [ $processor = - ] && processor=
  what="$p.c $processor $*"
  rm -f $p.r01 $p.s01 asm/$p.r01 c.bin a.bin
  out=$("$ucxz80" -w $processor "$@" $p.c -a $p.s01 2>&1) || { fail "$what: text: $out"; return; }
  out=$("$ucxz80" -w $processor "$@" $p.c 2>&1) || { fail "$what: object: $out"; return; }
  mkdir -p asm
  "$bin/qelz80" $processor $p.s01 -o asm/$p.r01 > asm.out || { fail "$what: qelz80: $(grep rror asm.out | head -3)"; return; }
  for road in c:$p.r01 a:asm/$p.r01; do
    "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" ${road#*:} "$lib/$library.r01" -Fraw-binary -o ${road%%:*}.bin \
      > link.out || { fail "$what: link ${road#*:}: $(grep rror link.out | head -3)"; return; }
  done
  cmp -s c.bin a.bin || fail "$what: the object's image differs from the assembled text's at byte $(cmp c.bin a.bin | awk '{print $5}' | tr -d ,)"
}

for options in -z3 -z9 -s9; do
  same sizes - lnkz80 cstartup clz80l $options
  same sizes -v1 lnk64 cstartup64 cl64180l $options
  same banked - lnkz80b cstartup clz80b -mb $options
done

[ "$failures" = 0 ] && echo "object and text images agree"
exit $((failures > 0))
