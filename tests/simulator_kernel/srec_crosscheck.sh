#!/bin/sh
# Cross-check of the driver's Intel hex and S-record loading against
# srec_cat: the same bytes written by srec_cat in both formats must read
# back unchanged. Skipped when srec_cat is not installed.
command -v srec_cat > /dev/null 2>&1 || { echo "srec_cat not installed"; exit 77; }
RUN="$Z80_BUILD/bin/rimz80-run"
WORK=$(mktemp -d) || exit 1
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1

# 700 bytes of every value, placed at 1234H.
i=0
: > data.bin
while [ $i -lt 700 ]; do
  printf "\\$(printf '%03o' $(( (i * 37 + 11) % 256 )))" >> data.bin
  i=$((i + 1))
done
srec_cat data.bin -binary -offset 0x1234 -o data.hex -intel -line-length=44 || exit 1
# The driver reads S0, S1, S2, S8 and S9 records only: no S5 record count.
srec_cat data.bin -binary -offset 0x1234 -disable=data-count -execution-start-address=0x1234 \
  -o data.s19 -motorola -address-length=2 || exit 1

# The expected memory lines, as rimz80-run prints them.
od -An -v -tx1 data.bin | tr 'a-f' 'A-F' | tr -s ' \n' ' ' | sed 's/^ //' |
  awk -v start=$((0x1234)) '{
    n = split($0, b, " ");
    for (i = 1; i <= n; i += 16) {
      line = sprintf("%04X:", start + i - 1);
      for (k = i; k < i + 16 && k <= n; ++k) line = line " " b[k];
      print line;
    }
  }' > want.txt

failures=0
for f in data.hex data.s19; do
  "$RUN" --host --mem 1234:700 "$f" > got.txt 2> err.txt || { echo "FAIL: $f: exit $?"; cat err.txt; failures=$((failures + 1)); continue; }
  cmp -s got.txt want.txt || { echo "FAIL: $f: memory differs"; diff got.txt want.txt | head; failures=$((failures + 1)); }
  grep -qxF "Download completed, 700 bytes loaded" err.txt || { echo "FAIL: $f: byte count"; cat err.txt; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "srec_cat cross-check passed"
