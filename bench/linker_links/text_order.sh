#!/bin/bash
# Lists the functions tovik runs on the generated program of 250 modules (a
# plain Intel-hex link, and a link into debug output, Intel hex, raw binary
# and a map), as the input sections the link of tovik places first:
#   text_order.sh <build directory>   (writes linker/driver/tovik_text_order.txt)
# Run it under valgrind's callgrind on a build of the default preset; the
# list only orders code, so a stale list costs start-up memory, never a byte.
# The start-up code (main and the static constructors) comes first. The
# archives built without a section for each function (the platform layer,
# the run time, the object-format tables, boost) are placed by member, each
# where the first of its functions that ran stands in the list.
set -eu
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tovik="$build/bin/tovik"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$source_dir/tests/support/linker_program.sh" qel 250 "$work"
cd "$work"
objects=()
for ((m = 0; m < 250; m++)); do
  "$build/bin/qelz80" -S -r "m$m.s01" -o "m$m.r01"
  objects+=("m$m.r01")
done
export SOURCE_DATE_EPOCH=1700000000
# run <name> <objects> <options...>
run() {
  local -n modules=$2
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.$1" "$tovik" -S -cz80 \
    '-Z(CODE)CODE=0-FFFF' "${modules[@]}" "${@:3}" >/dev/null 2>&1 || true
}
# Without its last module the program has undefined externals: the
# diagnostics' path.
unresolved=("${objects[@]:0:249}")
run plain objects -Fintel-standard -o p.hex
run all objects -r -o p.d01 -Ointel-standard=p.hex -Oraw-binary=p.bin -l p.map -xsmne
run unresolved unresolved -Fintel-standard -o u.hex
# The functions of those archives: "archive:member: T symbol".
boost_archives=$(sed -n 's/^Z80_BOOST_\(FILESYSTEM\|SYSTEM\)_ARCHIVE:FILEPATH=//p' "$build/CMakeCache.txt")
for archive in "$build"/archive/lib{platform,runtime,runtime_toolshared,linker_input_format}.a $boost_archives; do
  [ -f "$archive" ] && nm --defined-only -A "$archive" 2>/dev/null
done > "$work/members"
python3 - "$tovik" "$work/members" "$work/cg.plain" "$work/cg.all" "$work/cg.unresolved" > "$source_dir/linker/driver/tovik_text_order.txt" <<'PY'
import os, re, sys
program, members_file, outputs = sys.argv[1], sys.argv[2], sys.argv[3:]
# A local name that several members define (a clone of a library
# template) names none of them.
member_of, ambiguous = {}, set()
for line in open(members_file, errors="replace"):
    m = re.match(r"^(.*?):([^:]+):[0-9a-f]* [Tt] (\S+)$", line.rstrip("\n"))
    if m:
        member = os.path.basename(m.group(1)) + ":" + m.group(2)
        if member_of.setdefault(m.group(3), member) != member:
            ambiguous.add(m.group(3))
for name in ambiguous:
    del member_of[name]
names, seen = [], set()
def add(name):
    if name not in seen:
        seen.add(name)
        names.append(name)
for path in outputs:
    objects, functions, current = {}, {}, None
    for line in open(path, errors="replace"):
        m = re.match(r"^(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not m:
            continue
        kind, ident, name = m.groups()
        table = objects if kind.endswith("ob") else functions
        if name is not None:
            table[ident] = name
        if kind == "ob":
            current = objects.get(ident)
        elif kind == "fn" and current == program:
            name = re.sub(r"'\d+$", "", functions.get(ident, ""))
            member = member_of.get(name)
            if member is not None:
                add("*" + member + "(.text)")
            # A local name of a member may also be a function of the
            # linker's libraries (a static destructor, __tcf_0).
            if re.fullmatch(r"[A-Za-z0-9_.$]+", name) and not name.startswith("0x"):
                add(name)
print("# The input sections of the functions tovik runs on a usual link, placed")
print("# first in its text (made by bench/linker_links/text_order.sh).")
print(".text.startup .text.startup.*")
# The program's entry and the run time's start-up files (no function
# sections).
for start_file in ("Scrt1.o", "crt1.o", "crti.o", "crtbeginS.o", "crtbegin.o"):
    print("*" + start_file + "(.text)")
for name in names:
    if name.startswith("*"):
        print(name)
        continue
    if name.endswith(".cold"):
        print(".text.unlikely." + name[:-5])
        continue
    print(".text." + name)
    # A complete-object constructor or destructor is an alias of the
    # base-object one, whose section holds the code.
    for alias, code in (("C1E", "C2E"), ("C1I", "C2I"), ("D1Ev", "D2Ev")):
        if alias in name:
            print(".text." + name.replace(alias, code))
PY
