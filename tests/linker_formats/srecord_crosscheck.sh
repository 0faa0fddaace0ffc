#!/bin/sh
# Reads the writers' sample outputs with srecord: every file must be valid,
# and every format of one image must hold the same bytes.
command -v srec_info >/dev/null 2>&1 || { echo "srecord not installed"; exit 77; }
command -v srec_cmp >/dev/null 2>&1 || { echo "srecord not installed"; exit 77; }
samples="$Z80_BUILD/tests/formats_samples"
[ -x "$samples" ] || { echo "missing $samples"; exit 1; }
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
"$samples" "$dir" >/dev/null || { echo "formats_samples failed"; exit 1; }

fail=0
check() {
  if ! "$@" >"$dir/out" 2>&1; then
    echo "FAILED: $*"
    cat "$dir/out"
    fail=1
  fi
}

for f in "$dir"/*.hex "$dir"/*.h86 "$dir"/*.hl; do check srec_info "$f" -Intel; done
for f in "$dir"/*.s19; do check srec_info "$f" -Motorola; done
# The S-records carry only S0, S1/S2 and S9/S8.
if grep -q '^S[3-7]' "$dir"/*.s19; then echo "FAILED: S3 to S7 records written"; fail=1; fi
grep -q '^S1090100C30001CD34121E$' "$dir/p.s19" || { echo "FAILED: p.s19 data record"; fail=1; }
grep -q '^S2' "$dir/wide.s19" || { echo "FAILED: wide.s19 has no S2 records"; fail=1; }

for stem in p big; do
  check srec_cmp "$dir/$stem.hex" -Intel "$dir/$stem.h86" -Intel
  check srec_cmp "$dir/$stem.hex" -Intel "$dir/$stem.hl" -Intel
  check srec_cmp "$dir/$stem.hex" -Intel "$dir/$stem.s19" -Motorola
done
check srec_cmp "$dir/wide.h86" -Intel "$dir/wide.hl" -Intel
check srec_cmp "$dir/wide.h86" -Intel "$dir/wide.s19" -Motorola

# Raw binary starts at the lowest address; its gaps are zeros.
check srec_cmp "$dir/p.bin" -Binary -offset 0x100 "$dir/p.hex" -Intel
check srec_cmp "$dir/big.bin" -Binary "$dir/big.hex" -Intel -fill 0x00 0 0x10000
check srec_cmp "$dir/wide.bin" -Binary -offset 0x12340 \
  "$dir/wide.s19" -Motorola -fill 0x00 0x12340 0x20018

exit $fail
