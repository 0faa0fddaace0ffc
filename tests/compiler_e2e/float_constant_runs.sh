#!/bin/bash
# Float constants folded by the compiler against the host's single
# precision: each conversion and each operation of a float constant is
# rounded to a single, to nearest with ties to even, before the next one
# is folded; the same expressions on variables go through the run-time
# routines. The program prints the bits of each result; the host's C
# compiler builds the same source as the reference. Argument: the host
# C compiler.
. "$(dirname "$0")/../compiler/compiler_cases.sh"
bin="$Z80_BUILD/bin"
lib="$Z80_BUILD/ucxz80"
hostcc=${1:?host C compiler}
for tool in tovik rimz80-run; do [ -x "$bin/$tool" ] || { echo "FAIL: no $bin/$tool"; exit 1; }; done

cat > f.c <<'C'
#ifdef HOST
#include <stdio.h>
typedef int i32; typedef unsigned u32;
#else
int putchar(int c);
typedef long i32; typedef unsigned long u32;
#endif
void ph(u32 v) { int k; for (k = 28; k >= 0; k -= 4) putchar("0123456789ABCDEF"[(v >> k) & 15]); putchar(10); }
void pf(float f) { union { float f; u32 u; } x; x.f = f; ph(x.u); }
volatile i32 big = -123456789L, tie = 16777217L;
volatile float one = 1.0f, small = 6e-8f;
int main(void) {
  pf((float)-123456789L + 1.0f);   /* the conversion rounds first */
  pf((float)16777217L + 1.0f);     /* a tie back to the even value */
  pf((float)0xFFFFFF7FUL - 64.0f);
  pf(1.0f + 6e-8f + 6e-8f);        /* each sum rounded on its own */
  pf(0.1f * 3.0f - 0.3f);
  pf((float)(double)16777219L);
  pf((float)big + one);
  pf((float)tie + one);
  pf(one + small + small);
  return 0;
}
C
"$hostcc" -DHOST -w -o host f.c && ./host > want || { fail "host build"; exit 1; }
for options in -s3 -z9; do
  rm -f f.r01 f.d01
  "$ucxz80" -w $options f.c -o f.r01 > out 2>&1 || { fail "$options: $(head -3 out)"; continue; }
  "$bin/tovik" -f "$lib/lnkz80.xcl" "$lib/cstartup.r01" f.r01 "$lib/clz80l.r01" -rt -o f > link.out 2>&1 ||
    { fail "$options: link: $(grep -i error link.out | head -2)"; continue; }
  timeout 60 "$bin/rimz80-run" f.d01 -BATCH stdout > got 2>&1 < /dev/null
  cmp -s want got || fail "$options: $(diff want got | tr '\n' ' ')"
done
[ "$failures" = 0 ] && echo "PASS"
[ "$failures" = 0 ]
