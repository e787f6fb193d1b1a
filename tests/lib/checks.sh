# The checks of the command-line tests (sourced): `check NAME CONDITION`
# evaluates the condition, prints "ok" or "FAIL" with the name and counts the
# failures in $fails; the script ends with `exit $((fails > 0))`.
fails=0
check() {  # name, condition
  if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}
# The first value of a JSON field on standard input, without its quotes.
field() { grep -o "\"$1\":[^,}]*" | head -n 1 | cut -d: -f2- | tr -d '"'; }
