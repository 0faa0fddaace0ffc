#!/bin/bash
# Runs fuzz targets for a fixed number of inputs each, in parallel, starting
# from their seeds and kept crash inputs. Any crash, leak, sanitizer report
# or input slower than 5 seconds fails the run; the input that did it is
# left in the artifact directory and named in the log.
#
#   run_targets.sh DIR RUNS TARGET...
# DIR holds the fuzz_<target> programs. ARTIFACTS (default DIR/artifacts)
# receives the logs and the failing inputs. FUZZ_SECONDS, when set, also
# ends each target after that many seconds: the inputs come in the same
# order on every machine (fixed seed), a slower machine just stops earlier
# in the sequence, so the run's length stays bounded whatever a target's
# speed.
set -u
dir=${1:?fuzz program directory}
runs=${2:?number of inputs}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
artifacts=${ARTIFACTS:-$dir/artifacts}
mkdir -p "$artifacts"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Inputs longer than libFuzzer's default where a reader's limits lie beyond
# it: the assembler's 2,048-character lines and long runs of statements.
max_len_of() {
  case $1 in
    assembler) echo 8192 ;;
    *) echo 0 ;;
  esac
}

pids=()
names=()
for target in "$@"; do
  program="$dir/fuzz_$target"
  [ -x "$program" ] || { echo "no $program"; exit 1; }
  corpus=$(mktemp -d)
  mkdir -p "$artifacts/$target"
  inputs=()
  for d in "$here/seeds/$target" "$here/regressions/$target"; do
    [ -d "$d" ] && inputs+=("$d")
  done
  limit=()
  [ "$(max_len_of "$target")" = 0 ] || limit=(-max_len="$(max_len_of "$target")")
  [ "${FUZZ_SECONDS:-0}" = 0 ] || limit+=(-max_total_time="$FUZZ_SECONDS")
  (
    cd "$corpus" || exit 1
    # A fixed seed: the same inputs on every CI run, so a failure repeats.
    "$program" -seed="${FUZZ_SEED:-1}" -runs="$runs" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 "${limit[@]}" \
      -artifact_prefix="$artifacts/$target/" "$corpus" "${inputs[@]}" \
      >"$artifacts/$target.log" 2>&1
    status=$?
    rm -rf "$corpus"
    exit $status
  ) &
  pids+=($!)
  names+=("$target")
done

failures=0
for i in "${!pids[@]}"; do
  target=${names[$i]}
  if wait "${pids[$i]}"; then
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$artifacts/$target.log" | grep -o '[0-9]*$')
    done_runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$artifacts/$target.log" | grep -o '[0-9]*$')
    echo "fuzz_$target: ${done_runs:-?} inputs, ${speed:-?} inputs/s"
  else
    echo "FAIL fuzz_$target (log $artifacts/$target.log):"
    grep -E 'ERROR|SUMMARY|Test unit written|runtime error|abort' "$artifacts/$target.log" | head -20
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ]
