#!/bin/sh
# T-states per second of rimz80-run on the mixed program of the simulator's
# differential test (tests/simulator_differential/mixed.s01), run for ROUNDS
# rounds: flat memory with no break of the user's, with one breakpoint armed
# that is never reached, with coverage on, and the HD64180 behind its MMU.
# When Debian's simh is installed, AltairZ80 runs the same image in the same
# measurement rounds, without its MMU ("set cpu nommu", against flat memory)
# and with it ("set cpu mmu", against the HD64180's MMU), and the ratios are
# printed; its rate is
# counted with rimz80's T-states for the image (the two agree on the timing
# of every instruction; only the values read from unassigned ports differ).
#
#   throughput.sh [BUILD-DIR [ROUNDS [RUNS [BASELINE-DRIVER]]]]
# Each figure is the median of RUNS runs of user plus system CPU time; the
# runs of all cases alternate, so the machine's load falls on all alike.
# With BASELINE-DRIVER (an rimz80.vdr of another build, say the tree before
# a change) every case runs with that driver too, in the same rounds.
set -u
build=${1:-${Z80_BUILD:-}}
rounds=${2:-40000}
runs=${3:-5}
baseline=${4:-}
[ -n "$build" ] || { echo "usage: $0 BUILD-DIR [ROUNDS [RUNS]]"; exit 2; }
build=$(cd "$build" && pwd) || exit 2
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
run="$build/bin/rimz80-run"
mkd01="$build/tests/mkd01"
[ -x "$run" ] && [ -x "$mkd01" ] || { echo "no $run or $mkd01"; exit 2; }
[ -z "$baseline" ] || [ -f "$baseline" ] || { echo "no $baseline"; exit 2; }
[ -z "$baseline" ] || baseline=$(cd "$(dirname "$baseline")" && pwd)/$(basename "$baseline")
[ "$rounds" -ge 1 ] && [ "$rounds" -le 65535 ] || { echo "ROUNDS is 1 to 65535"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# The fixture with the round count (the word after "# rounds") replaced.
fixture="$source_dir/tests/simulator_differential/mixed.d01.txt"
count=$(printf '%02X %02X' $((rounds & 255)) $((rounds >> 8)))
awk -v count="$count" 'patch { $0 = "bytes " count; patch = 0 } /^# rounds/ { patch = 1 } 1' \
  "$fixture" > mixed.txt
"$mkd01" mixed.txt mixed.d01 > /dev/null || exit 1
never=0x464  # the label "never", which the program does not reach

# The raw image for simh: every "bytes" record at its t_org address.
awk '
function hex(t,   i, v) { v = 0; t = toupper(t); for (i = 1; i <= length(t); i++) v = v * 16 + index("0123456789ABCDEF", substr(t, i, 1)) - 1; return v }
/^t_org/ { split($3, a, ":"); addr = hex(substr(a[2], 3)) }
/^bytes/ { for (i = 2; i <= NF; i++) mem[addr++] = hex($i); if (addr > top) top = addr }
END { for (i = 0; i < top; i++) printf "%c", (i in mem) ? mem[i] : 0 }' mixed.txt > mixed.bin
for m in nommu mmu; do
  printf 'set cpu z80\nset cpu %s\nset cpu stoponhalt\nload mixed.bin 0\ngo 0\nexit\n' $m > altair-$m.ini
done

case_args() {
  case $1 in
    flat) echo "--host --go --reg CYCLES" ;;
    armed) echo "--host --break $never --go --reg CYCLES" ;;
    coverage) echo "--host --go --coverage --reg CYCLES" ;;
    mmu) echo "--host --go --reg CYCLES -v1 -setmmu 0F0H 0" ;;
  esac
}
cases="flat armed coverage mmu"
peer=""
if command -v altairz80 > /dev/null 2>&1; then peer=altair; fi

# One timed run: appends its CPU seconds to NAME.times; rimz80's cases also
# leave their T-state count in NAME.cycles.
timed() {
  name=$1
  shift
  /usr/bin/time -f '%U %S' -o time.txt "$@" < /dev/null > out.txt 2> err.txt
  awk '{ printf "%.3f\n", $1 + $2 }' time.txt >> "$name.times"
  sed -n 's/^CYCLES=//p' out.txt > "$name.cycles.new"
  [ -s "$name.cycles.new" ] && mv "$name.cycles.new" "$name.cycles"
  return 0
}

i=0
while [ $i -lt "$runs" ]; do
  for c in $cases; do
    # shellcheck disable=SC2046
    timed "$c" "$run" $(case_args "$c") mixed.d01
    # shellcheck disable=SC2046
    [ -n "$baseline" ] && timed "$c-baseline" "$run" --driver "$baseline" $(case_args "$c") mixed.d01
  done
  if [ -n "$peer" ]; then
    timed altair-nommu altairz80 altair-nommu.ini
    timed altair-mmu altairz80 altair-mmu.ini
  fi
  i=$((i + 1))
done

median() { sort -n "$1.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rate() { awk -v c="$1" -v s="$2" 'BEGIN { if (s > 0) printf "%.3f", c / s / 1e9; else print "inf" }'; }

flat_cycles=$(cat flat.cycles 2> /dev/null || echo 0)
echo "mixed program, $rounds rounds, median of $runs runs (CPU time)"
for c in $cases; do
  cycles=$(cat "$c.cycles" 2> /dev/null || echo 0)
  s=$(median "$c")
  printf '%-10s %12s T-states %8s s %8s x 10^9 T-states/s\n' "$c" "$cycles" "$s" "$(rate "$cycles" "$s")"
  if [ -n "$baseline" ]; then
    b_cycles=$(cat "$c-baseline.cycles" 2> /dev/null || echo 0)
    [ "$b_cycles" = "$cycles" ] || echo "  (the baseline counts $b_cycles T-states)"
    b=$(median "$c-baseline")
    printf '  baseline %12s T-states %8s s %8s x 10^9 T-states/s\n' "$b_cycles" "$b" "$(rate "$b_cycles" "$b")"
  fi
done
if [ -n "$peer" ]; then
  for m in nommu mmu; do
    s=$(median altair-$m)
    printf '%-10s %12s T-states %8s s %8s x 10^9 T-states/s\n' "alt-$m" "$flat_cycles" "$s" \
      "$(rate "$flat_cycles" "$s")"
  done
  mmu_cycles=$(cat mmu.cycles 2> /dev/null || echo 0)
  awk -v a="$(rate "$flat_cycles" "$(median altair-nommu)")" -v r="$(rate "$flat_cycles" "$(median flat)")" \
    'BEGIN { if (a > 0) printf "rimz80 flat / AltairZ80 nommu: %.2f\n", r / a }'
  awk -v a="$(rate "$flat_cycles" "$(median altair-mmu)")" -v r="$(rate "$mmu_cycles" "$(median mmu)")" \
    'BEGIN { if (a > 0) printf "rimz80 HD64180 MMU / AltairZ80 mmu: %.2f\n", r / a }'
else
  echo "altairz80 not installed: no peer figure"
fi
