# Shared by the console-assembler case scripts of this directory: a scratch
# directory, a failure count and the case helpers. Sourced, not run.
build="${Z80_BUILD:?}"
qelz80="$build/bin/qelz80"
r01dump="$build/tests/r01dump"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
failures=0

# The source: " / " separates lines; END is appended.
write_source() {
  printf '%s\n' "$1" | sed 's# / #\n#g' > t.s01
  echo " END" >> t.s01
}

# bytes "options" "source" "expected code bytes"
bytes() {
  write_source "$2"
  # shellcheck disable=SC2086
  out=$("$qelz80" -S $1 t.s01 2>&1)
  status=$?
  code=$("$r01dump" t.r01 2>/dev/null | sed -n 's/^  code //p' | tr '\n' ' ' | sed 's/ *$//')
  if [ $status -ne 0 ] || [ "$code" != "$3" ]; then
    echo "FAIL bytes [$2] $1: status $status, code [$code], expected [$3]"
    echo "$out"
    failures=$((failures + 1))
  fi
}

# message "options" "source" "expected text" exit-status
message() {
  write_source "$2"
  # shellcheck disable=SC2086
  out=$("$qelz80" -S $1 t.s01 2>&1)
  status=$?
  case "$out" in
  *"$3"*) found=1 ;;
  *) found=0 ;;
  esac
  if [ -z "$3" ]; then found=1; fi
  if [ $found -ne 1 ] || [ $status -ne "$4" ]; then
    echo "FAIL message [$2] $1: status $status (expected $4), output:"
    echo "$out"
    failures=$((failures + 1))
  fi
}

# absent "options" "source" "text that must not appear"
absent() {
  write_source "$2"
  # shellcheck disable=SC2086
  out=$("$qelz80" -S $1 t.s01 2>&1)
  case "$out" in
  *"$3"*)
    echo "FAIL absent [$2] $1: output:"
    echo "$out"
    failures=$((failures + 1))
    ;;
  esac
}

# listed "options" "source" "text the list file must hold"
listed() {
  write_source "$2"
  # shellcheck disable=SC2086
  "$qelz80" -S -L $1 t.s01 > /dev/null 2>&1
  if ! grep -F -q -- "$3" t.lst; then
    echo "FAIL listed [$2] $1: no [$3] in:"
    cat t.lst
    failures=$((failures + 1))
  fi
}
