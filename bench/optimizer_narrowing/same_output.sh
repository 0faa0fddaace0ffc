#!/bin/bash
# Whether a change of the compiler left its output alone, for a developer
# to run by hand (no part of the tests): every .c under tests/, examples/
# and bench/ (and any further files named) is compiled by two compilers at
# each level; the objects, the messages and the exit statuses must agree
# byte for byte. Prints each file and level that differs and a count;
# exits 1 when one differs.
#
# same_output.sh OLD_UCXZ80 NEW_UCXZ80 [FILE.c...]
# Environment: LEVELS (default "-s2 -s6 -s9 -z9 -s9_-v1 -z9_-v1 -s9_-mb";
# "_" joins the options of one level).
set -u
old=$(realpath "${1:?old compiler}") new=$(realpath "${2:?new compiler}") || exit 2
shift 2
here=$(cd "$(dirname "$0")/../.." && pwd)
levels=${LEVELS:--s2 -s6 -s9 -z9 -s9_-v1 -z9_-v1 -s9_-mb}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
files=()
while IFS= read -r f; do files+=("$here/$f"); done < <(cd "$here" && find tests examples bench -name '*.c' | sort)
for f in "$@"; do files+=("$(realpath "$f")"); done

# compile COMPILER DIR FILE LEVEL: DIR/KEY.r01, .err and .rc.
compile() {
  local cc=$1 out=$2 path=$3 level=$4 key
  key=$(echo "$path$level" | tr '/' '_')
  (cd "$(dirname "$path")" &&
    timeout 300 "$cc" -S -I"$here/tests/c_suite/" -I"$(dirname "$path")/" ${level//_/ } "$path" \
      -o "$out/$key.r01" >"$out/$key.err" 2>&1
    echo $? >"$out/$key.rc")
}

mkdir -p "$work/old" "$work/new"
for f in "${files[@]}"; do
  for level in $levels; do
    compile "$old" "$work/old" "$f" "$level"
    compile "$new" "$work/new" "$f" "$level"
  done
done
differ=0
for a in "$work"/old/*; do
  b="$work/new/$(basename "$a")"
  cmp -s "$a" "$b" || { echo "differs: $(basename "$a")"; differ=$((differ + 1)); }
done
echo "$differ of $(ls "$work/old" | wc -l) outputs differ"
[ "$differ" = 0 ]
