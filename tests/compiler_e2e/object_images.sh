#!/bin/bash
# The compiler's own object and its assembler text, assembled by qelz80,
# link to the same image. The functions grow from a few bytes to several
# kilobytes, so their jumps take every form: short and long, forward and
# backward, conditional, out of loops (break, continue, goto) and through
# the dense and value tables of switch statements. Each program is built
# at -z3, -z9 and -s9, on the Z80 and the HD64180, and both images are
# compared byte for byte.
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
sizes="1 4 12 30 70 160"
{
  echo "int g[64];"
  echo "long w[8];"
  for n in $sizes; do sized $n; done
  echo "int main(void) {"
  echo "  int t = 0;"
  for n in $sizes; do echo "  t += f$n(5);"; done
  echo "  return t;"
  echo "}"
} > sizes.c

# same PROCESSOR BOARD STARTUP LIBRARY OPTIONS...: both roads, one image.
same() {
  local processor=$1 board=$2 startup=$3 library=$4 what
  shift 4
  [ $processor = - ] && processor=
  what="sizes.c $processor $*"
  rm -f sizes.r01 sizes.s01 asm/sizes.r01 c.bin a.bin
  out=$("$ucxz80" -w $processor "$@" sizes.c -a sizes.s01 2>&1) || { fail "$what: text: $out"; return; }
  out=$("$ucxz80" -w $processor "$@" sizes.c 2>&1) || { fail "$what: object: $out"; return; }
  mkdir -p asm
  "$bin/qelz80" $processor sizes.s01 -o asm/sizes.r01 > asm.out || { fail "$what: qelz80: $(grep rror asm.out | head -3)"; return; }
  for road in c:sizes.r01 a:asm/sizes.r01; do
    "$bin/tovik" -f "$lib/$board.xcl" "$lib/$startup.r01" ${road#*:} "$lib/$library.r01" -Fraw-binary -o ${road%%:*}.bin \
      > link.out || { fail "$what: link ${road#*:}: $(grep rror link.out | head -3)"; return; }
  done
  cmp -s c.bin a.bin || fail "$what: the object's image differs from the assembled text's at byte $(cmp c.bin a.bin | awk '{print $5}')"
}

for options in -z3 -z9 -s9; do
  same - lnkz80 cstartup clz80l $options
  same -v1 lnk64 cstartup64 cl64180l $options
done

[ "$failures" = 0 ] && echo "object and text images agree"
exit $((failures > 0))
