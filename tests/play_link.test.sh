#!/usr/bin/env bash
# --play-link from the outside: a shipped stage's link (from yuzumaru-stage
# link) and a .yzs file of it start the game, which plays on until stopped;
# a damaged link, a too long one and one whose stage breaks a rule are
# refused before any window opens, with the reason and status 64.
#   bash play_link.test.sh BUILD_DIR SOURCE_DIR
set -u
game=$1/yuzumaru
tool=$1/yuzumaru-stage
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
[ -x "$game" ] && [ -x "$tool" ] || { echo "FAIL: $game or $tool is missing"; exit 1; }
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

link=$("$tool" link "$src/data/stages/MzMap03.txt") || fail "yuzumaru-stage link failed"
case $link in '#stage='*) ;; *) fail "yuzumaru-stage link printed '$link'" ;; esac
[ "${#link}" -lt 1000 ] || fail "a shipped stage's link takes ${#link} characters"
printf 'https://example.org/yuzumaru/%s\n' "$link" >"$tmp/good.yzs"

# Taken: the game runs until the timeout ends it (status 124), silent.
for arg in "https://example.org/yuzumaru/$link" "$tmp/good.yzs"; do
  timeout 3 "$game" --play-link "$arg" >/dev/null 2>"$tmp/err"
  status=$?
  [ "$status" -eq 124 ] || fail "--play-link ${arg:0:60}: status $status: $(cat "$tmp/err")"
  grep -q -- "--play-link" "$tmp/err" && fail "--play-link ${arg:0:60} was refused: $(cat "$tmp/err")"
done

# Refused, with the reason and status 64.
sed 's/T1/../' "$src/data/stages/MzMap03.txt" >"$tmp/broken.txt"
printf '%s' "${link:0:${#link}-8}" >"$tmp/damaged.yzs"
long="#stage=$(head -c 2400 /dev/zero | tr '\0' A)"
while IFS='|' read -r arg said; do
  timeout 10 "$game" --play-link "$arg" >/dev/null 2>"$tmp/err"
  status=$?
  [ "$status" -eq 64 ] || fail "--play-link ${arg:0:60}: status $status, not 64"
  grep -qF -- "yuzumaru: --play-link: " "$tmp/err" && grep -qF -- "$said" "$tmp/err" ||
    fail "--play-link ${arg:0:60} said: $(cat "$tmp/err")"
done <<LIST
${link:0:${#link}-8}|the link: it is damaged
$tmp/damaged.yzs|damaged.yzs: it is damaged
$long|too long
$tmp/broken.txt|Tyaki number 1 is missing
$tmp/missing.yzs|cannot be read
https://example.org/yuzumaru/|not a link to a stage
LIST

[ "$fails" -eq 0 ] && echo "play_link: all passed"
exit $((fails > 0))
