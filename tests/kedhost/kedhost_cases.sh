# Shared by the kedhost end-to-end scripts: the host program and the
# plug-in (a skip when either is not built; a script that needs only the
# host sets needs_plugin=0 first), a scratch directory that is the working
# directory and goes on exit, the failure count and the output checks.
# Sourced, not run.
set -u
build=${Z80_BUILD:?Z80_BUILD names the build directory}
host=$build/bin/kedhost
plugin=$build/lib/libkedz80.so
if [ ! -x "$host" ] || { [ "${needs_plugin:-1}" = 1 ] && [ ! -f "$plugin" ]; }; then
  echo "kedhost or libkedz80.so not built"
  exit 77
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# check NAME STATUS EXPECTED kedhost-arguments...: the whole standard output
# and the exit status. Words in check_prefix go before the arguments.
check_prefix=()
check() {
  local name=$1 want_status=$2 want=$3
  shift 3
  local got status
  got=$("$host" "${check_prefix[@]}" "$@" 2>"$work/stderr")
  status=$?
  if [ "$got" != "$want" ] || [ "$status" != "$want_status" ]; then
    fail "$name: exit status $status, expected $want_status"
    diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") | sed 's/^/  /'
    sed 's/^/  stderr: /' "$work/stderr"
  fi
}

# dialog_case NAME "EXPECTED LINES" kedhost-arguments...: the message box,
# validation and store lines and the lines of the controls named in the
# expected text.
dialog_case() {
  local name=$1 want=$2
  shift 2
  local ids got
  ids=$(printf '%s\n' "$want" | grep -oE '^[0-9]+ ' | tr -d ' ' | paste -sd'|')
  got=$("$host" "$@" 2>&1 | grep -E "^(messagebox|validate|stores)|^(${ids:-none}) ")
  [ "$got" = "$want" ] || { fail "$name"; diff <(echo "$want") <(echo "$got") | sed 's/^/  /'; }
}
