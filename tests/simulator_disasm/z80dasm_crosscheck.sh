#!/usr/bin/env bash
# Cross-checks the simulator's disassembler against z80dasm over a corpus of
# every documented Z80 instruction. Through rimz80-run (Intel hex loaded by
# the console host) by default; with --in-process the disassembler alone.
# Skips (77) when z80dasm, the peer, is missing.
set -u
build=${Z80_BUILD:?}
source=${Z80_SOURCE:?}
checker=$build/tests/disasm-crosscheck

z80dasm=$(command -v z80dasm) || { echo "z80dasm not installed; skipped"; exit 77; }
[ -x "$checker" ] || { echo "disasm-crosscheck not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = "--in-process" ]; then
  ours=(--in-process)
else
  runner=$build/bin/rimz80-run
  [ -x "$runner" ] || { echo "rimz80-run not built"; exit 1; }
  ours=(--rimz80-run "$runner")
fi
# Not exec: the shell stays, so that its trap removes the scratch directory.
"$checker" --z80dasm "$z80dasm" --aliases "$source/tests/simulator_disasm/z80dasm_aliases.txt" \
  --work "$work" "${ours[@]}"
