#!/usr/bin/env bash
# The demo: prints each program's version line, assembles the C start-up
# module and the program into build/demo/, links them with the Z80 Large
# command file and run-time library and runs the program in the simulator,
# which prints "Hello"; then compiles hello.c with ucxz80 at -z3, -z9 and
# -s9 and links and runs each the same way.
set -u
build=$(cd "${1:-build}" && pwd)
bin="$build/bin"
here=$(cd "$(dirname "$0")" && pwd)
"$bin/toolhost" --version
"$bin/tovik" -v -T
# The assembler's sign-on heads its usage screen; no input answers its pager.
"$bin/qelz80" </dev/null | sed -n 2p

demo="$build/demo"
mkdir -p "$demo"
cp "$here/../runtime/z80/cstartup.s01" "$here/hello/hello.s01" "$demo/"
cd "$demo" || exit 1
for s in cstartup hello; do
  echo "== qelz80 -r $s.s01"
  "$bin/qelz80" -r $s.s01 || exit 1
done
echo "== tovik -f lnkz80.xcl cstartup.r01 hello.r01 clz80l.r01 -rt -o hello -l hello -xmse"
rm -f hello.d01
"$bin/tovik" -f "$build/ucxz80/lnkz80.xcl" cstartup.r01 hello.r01 "$build/ucxz80/clz80l.r01" -rt -o hello \
  -l hello -xmse || exit 1
echo "== rimz80-run hello.d01 -BATCH stdout"
"$bin/rimz80-run" hello.d01 -BATCH stdout || exit 1

# The same road in C: hello.c compiled at three levels, each linked with
# the start-up and the library and run; the three print the same line.
cp "$here/hello/hello.c" "$demo/"
for level in -z3 -z9 -s9; do
  echo "== ucxz80 $level hello.c -o hello_c.r01"
  "$bin/ucxz80" $level hello.c -o hello_c.r01 || exit 1
  echo "== tovik -f lnkz80.xcl cstartup.r01 hello_c.r01 clz80l.r01 -rt -o hello_c"
  rm -f hello_c.d01
  "$bin/tovik" -f "$build/ucxz80/lnkz80.xcl" cstartup.r01 hello_c.r01 "$build/ucxz80/clz80l.r01" -rt -o hello_c \
    -l hello_c -xmse || exit 1
  echo "== rimz80-run hello_c.d01 -BATCH stdout"
  "$bin/rimz80-run" hello_c.d01 -BATCH stdout || exit 1
done
