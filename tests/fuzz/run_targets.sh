#!/bin/bash
# Runs fuzz targets for a fixed number of inputs each, in parallel, starting
# from their seeds and kept crash inputs. Any crash, leak, sanitizer report
# or input slower than its target's limit (timeout_of) fails the run; the
# input that did it is left in the artifact directory and named in the log.
#
#   run_targets.sh DIR RUNS TARGET...
# DIR holds the fuzz_<target> programs. ARTIFACTS (default DIR/artifacts)
# receives the logs and the failing inputs. FUZZ_SECONDS, when set, also
# ends each target after that many seconds: the inputs come in the same
# order on every machine (fixed seed), a slower machine just stops earlier
# in the sequence, so the run's length stays bounded whatever a target's
# speed. At most FUZZ_JOBS targets run at a time (default: all of them, so
# that with FUZZ_SECONDS the whole run lasts about that long), the slowest
# first.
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

# The words a target's reader knows, where a dictionary lists them: the
# C keywords, directives and pragmas for the compiler and the debugger's
# expressions, the mnemonics and directives for the assembler.
dict_of() {
  case $1 in
    compiler_source | compiler_optimizer | compiler_expression | c_expression) echo "$here/dictionaries/c.dict" ;;
    assembler) echo "$here/dictionaries/assembler.dict" ;;
  esac
}

# Seeds a target shares with another reader of the same language: the
# optimizer's whole C programs take the source pass through every
# statement and declaration the language has.
shared_seeds_of() {
  case $1 in
    compiler_source) echo "$here/seeds/compiler_optimizer" ;;
  esac
}

# Seconds an input may take. The C preprocessor expands the arguments of a
# macro call before they are put in and rescans the result, as the
# language has it: calls nested in the arguments of a macro that uses its
# parameter more than once multiply the text at each level, so that a few
# hundred bytes can keep it busy for seconds under the sanitizers. Its
# target may take longer; a hang still ends the run.
timeout_of() {
  case $1 in
    compiler_source | compiler_optimizer) echo 60 ;;
    *) echo 5 ;;
  esac
}

# The targets that take longest for their inputs, slowest first (their
# rates under AddressSanitizer, measured side by side).
slowest_first=(assembler compiler_source c_expression linker_loader)
ordered=()
for target in "${slowest_first[@]}"; do
  for given in "$@"; do
    [ "$given" = "$target" ] && ordered+=("$target")
  done
done
for target in "$@"; do
  [[ " ${slowest_first[*]} " == *" $target "* ]] || ordered+=("$target")
done

jobs=${FUZZ_JOBS:-$#}
corpora=$(mktemp -d) || exit 1
trap 'rm -rf "$corpora"' EXIT
for target in "${ordered[@]}"; do
  program="$dir/fuzz_$target"
  [ -x "$program" ] || { echo "no $program"; exit 1; }
  corpus=$corpora/$target
  mkdir -p "$corpus" "$artifacts/$target"
  rm -f "$artifacts/$target.status"
  inputs=()
  for d in "$here/seeds/$target" "$here/regressions/$target" $(shared_seeds_of "$target"); do
    [ -d "$d" ] && inputs+=("$d")
  done
  limit=()
  [ "$(max_len_of "$target")" = 0 ] || limit=(-max_len="$(max_len_of "$target")")
  [ "${FUZZ_SECONDS:-0}" = 0 ] || limit+=(-max_total_time="$FUZZ_SECONDS")
  [ -z "$(dict_of "$target")" ] || limit+=(-dict="$(dict_of "$target")")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n
  done
  (
    cd "$corpus" || exit 1
    # A fixed seed: the same inputs on every CI run, so a failure repeats.
    "$program" -seed="${FUZZ_SEED:-1}" -runs="$runs" -timeout="$(timeout_of "$target")" -rss_limit_mb=2048 -print_final_stats=1 "${limit[@]}" \
      -artifact_prefix="$artifacts/$target/" "$corpus" "${inputs[@]}" \
      >"$artifacts/$target.log" 2>&1
    echo $? >"$artifacts/$target.status"
  ) &
done
wait

failures=0
for target in "$@"; do
  if [ "$(cat "$artifacts/$target.status" 2>/dev/null)" = 0 ]; then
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
