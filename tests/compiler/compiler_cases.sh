# Shared by the compiler's end-to-end scripts (bash): the console compiler,
# a scratch directory that is the working directory and goes on exit, and
# the failure count. Sourced, not run. The compiler is a landed program:
# without it the script fails rather than skips.
set -u
ucxz80="${Z80_BUILD:?}/bin/ucxz80"
[ -x "$ucxz80" ] || { echo "FAIL: no $ucxz80"; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
