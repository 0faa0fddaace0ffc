#!/usr/bin/env bash
# Cross-checks the engine against ucsim's Z80 simulator (sz80, Debian's
# sdcc-ucsim): arithmetic with flags, DAA, block moves, loops with their
# cycle count and indexed memory, each compared on the final registers, the
# memory written and the cycles. Skips (77) when sz80 is not installed.
set -u
build=${Z80_BUILD:?}
checker=$build/tests/engine-ucsim-crosscheck

sz80=$(command -v sz80) || { echo "sz80 (sdcc-ucsim) not installed; skipped"; exit 77; }
[ -x "$checker" ] || { echo "engine-ucsim-crosscheck not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$checker" --sz80 "$sz80" --work "$work"
