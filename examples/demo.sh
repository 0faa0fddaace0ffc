#!/usr/bin/env bash
# Prints the version line of every program the build made.
set -u
build=${1:-build}
bin="$build/bin"
status=0
run() { "$@" || status=1; }
[ -x "$bin/toolhost" ] && run "$bin/toolhost" --version
[ -x "$bin/tovik" ] && run "$bin/tovik" -v -T
# The assembler's sign-on heads its usage screen; no input answers its pager.
[ -x "$bin/qelz80" ] && "$bin/qelz80" </dev/null | sed -n 2p
[ -e "$build/lib/rimz80.vdr" ] && echo "rimz80.vdr: $(cd "$build/lib" && pwd)/rimz80.vdr"
exit $status
