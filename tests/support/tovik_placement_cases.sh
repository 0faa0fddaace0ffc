# Shared by the linker's placement scripts, after tovik_cases.sh: a run
# that keeps its output, the status-and-text check, and the fixture pieces
# of one-part-per-segment modules. Sourced, not run.

# run <arguments...>: sets out and status.
run() {
  out=$("$tovik" "$@" 2>&1)
  status=$?
}

# expect <label> <status> <grep -F text|-> <arguments...>: the status, and a
# line holding the text ("-": no output at all).
expect() {
  local label=$1 want=$2 text=$3
  shift 3
  run "$@"
  if [ "$status" != "$want" ]; then
    fail "$label: status $status (want $want)"
    printf '%s\n' "$out" | head -5
    return
  fi
  if [ "$text" = "-" ]; then
    [ -z "$out" ] || { fail "$label: unexpected output"; printf '%s\n' "$out" | head -5; }
    return
  fi
  printf '%s\n' "$out" | grep -qF -- "$text" || { fail "$label: no \"$text\""; printf '%s\n' "$out" | head -5; }
}

hdr() { printf 'restart 01 05 03 10 01 01 64 s1"%s"' "$1"; }
aux1='54 n2:0x1700 s1""'
# part <number> <flag byte> <name> <size>: a relocatable CODE part of the
# size (its last byte written, so the location ends there).
part() {
  printf '4B %s n2:%s 21 s1"%s" 3B %s n4:%s 36 00' "$2" "$1" "$3" "$(printf '%02X' "$1")" \
    "$(($4 - 1))"
}
