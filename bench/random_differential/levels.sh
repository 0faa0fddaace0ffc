# The part the differential runners share (sourced by random_differential.sh,
# type_pairs.sh and call_tables.sh): the boards, and one program compiled,
# linked, run and compared at every level.

# board_words BOARD: the board's command file, start-up, library and the
# compiler options it needs ("lnk64 cstartup64 cl64180l -v1"); nothing for
# a board it does not know.
board_words() {
  case $1 in
    lnkz80) echo "lnkz80 cstartup clz80l" ;;
    lnkz80b) echo "lnkz80b cstartup clz80b -mb" ;;
    lnk64) echo "lnk64 cstartup64 cl64180l -v1" ;;
    lnk64b) echo "lnk64b cstartup64 cl64180b -v1 -mb" ;;
  esac
}

# run_levels LABEL [STEM]: r.c of the current directory compiled by
# $build/bin/ucxz80 at every level of $levels for $board, linked with its
# start-up and library, run in the simulator and compared with want. Prints
# "LABEL LEVEL: ..." for each level that fails to compile, link or agree,
# and returns 1 when one did. With KEEP and STEM set, the output of a level
# that differs is kept as $KEEP/STEM<level>.got.
run_levels() {
  local label=$1 stem=${2:-} lib="$build/ucxz80" options out undocumented failed=0
  local xcl startup library cc processor
  read -r xcl startup library cc <<< "$board"
  processor=${cc%% *}
  [ "$processor" = -v1 ] || processor=
  for options in $levels; do
    rm -f r.r01 r.d01
    if ! out=$("$build/bin/ucxz80" -w $cc ${options//_/ } r.c -o r.r01 2>&1); then
      echo "$label $options: $(echo "$out" | head -3 | tr '\n' ' ')"; failed=1; continue
    fi
    if ! "$build/bin/tovik" -f "$lib/$xcl.xcl" "$lib/$startup.r01" r.r01 "$lib/$library.r01" -rt -o r > link.out 2>&1; then
      echo "$label $options: link: $(grep -i error link.out | head -2 | tr '\n' ' ')"; failed=1; continue
    fi
    # Code using the undocumented registers runs only where the simulator
    # is told of them.
    undocumented=
    [[ "_${options}_" =~ _-u[a-z]*u[a-z]*_ ]] && undocumented=-uu
    timeout 120 "$build/bin/rimz80-run" r.d01 -BATCH stdout $processor $undocumented > got 2>&1 < /dev/null
    if ! cmp -s want got; then
      echo "$label $options: differs: $(diff want got | grep '^[<>]' | head -2 | cut -c1-120 | tr '\n' ' ')"; failed=1
      [ -n "$KEEP" ] && [ -n "$stem" ] && mkdir -p "$KEEP" && cp got "$KEEP/$stem$options.got"
    fi
  done
  return $failed
}
