# Helpers of the end-to-end scripts before they start their virtual X server
# (sourced; helpers.sh is for inside it). The script sets BUILD, SRC, OUT and
# GAME first.

# Skips the test (status 0) when xvfb-run or an --optional tool is missing,
# fails when a needed tool or a --program is missing (the game by default),
# and makes $OUT afresh.
#   e2e_prepare [--optional TOOL]... [--program PATH]... TOOL...
e2e_prepare() {
  local optional=(xvfb-run) needed=() programs=() t
  while [ $# -gt 0 ]; do
    case "$1" in
      --optional) optional+=("$2"); shift 2 ;;
      --program) programs+=("$2"); shift 2 ;;
      *) needed+=("$1"); shift ;;
    esac
  done
  [ ${#programs[@]} -gt 0 ] || programs=("$GAME")
  for t in "${optional[@]}"; do
    command -v "$t" >/dev/null 2>&1 || { echo "SKIP: $t is not installed, so the end-to-end test cannot run"; exit 0; }
  done
  for t in "${needed[@]}"; do
    command -v "$t" >/dev/null 2>&1 || { echo "FAIL: $t is needed by the end-to-end test"; exit 1; }
  done
  for t in "${programs[@]}"; do
    [ -x "$t" ] || { echo "FAIL: $t has not been built"; exit 1; }
  done
  rm -rf "$OUT"
  mkdir -p "$OUT"
}

# Builds the X helpers named (tests/e2e/NAME.c) into $OUT/NAME.
e2e_build_helpers() {
  local helper
  for helper in "$@"; do
    cc -O1 -o "$OUT/$helper" "$SRC/tests/e2e/$helper.c" -lX11 || { echo "FAIL: cannot build $helper"; exit 1; }
  done
}
