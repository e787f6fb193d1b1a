#!/usr/bin/env bash
# --record into a place where no file can be made is refused before the game
# starts, with one line naming the option and status 73: a missing folder, a
# file where the folder should be, a read-only folder, a full disk. A place
# that will do passes the check and leaves nothing behind. No window opens
# for any of this (the display is taken away: a game that got as far as
# opening one would say "cannot open the display").
#   bash record.test.sh BUILD_DIR SOURCE_DIR
set -u
game=$1/yuzumaru
tmp=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
[ -x "$game" ] || { echo "FAIL: $game is missing"; exit 1; }
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data

refused() {  # refused WHAT PATH WORDS
  DISPLAY= WAYLAND_DISPLAY= "$game" --record "$2" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ $rc = 73 ] || fail "$1: status $rc, not 73: $(cat "$tmp/err")"
  [ "$(wc -l <"$tmp/err")" = 1 ] || fail "$1: not one line: $(cat "$tmp/err")"
  grep -q -- "--record" "$tmp/err" || fail "$1: the error does not name --record: $(cat "$tmp/err")"
  grep -q -- "$3" "$tmp/err" || fail "$1: the error does not say '$3': $(cat "$tmp/err")"
  grep -q "display" "$tmp/err" && fail "$1: the game went on to open a window"
  [ -s "$tmp/out" ] && fail "$1: wrote to stdout"
  echo "$1: $(cat "$tmp/err")"
}

refused "a missing folder" "$tmp/no/such/folder/game.demo" "no folder"
touch "$tmp/plain"
refused "a file for a folder" "$tmp/plain/game.demo" "not a folder"
mkdir "$tmp/folder.demo"
refused "a folder for the file" "$tmp/folder.demo" "is a folder"

# Read-only and full: small memory disks (mounting needs root), else a
# folder without write permission (which root would write to all the same).
mkdir -p "$tmp/ro" "$tmp/full"
if mount -t tmpfs -o size=64k,ro tmpfs "$tmp/ro" 2>/dev/null; then
  mounts+=("$tmp/ro")
  refused "a read-only disk" "$tmp/ro/game.demo" "Read-only"
elif [ "$(id -u)" != 0 ]; then
  chmod 555 "$tmp/ro"
  refused "a read-only folder" "$tmp/ro/game.demo" "Permission denied"
else
  echo "skipped: a read-only disk (cannot mount one)"
fi
if mount -t tmpfs -o size=64k tmpfs "$tmp/full" 2>/dev/null; then
  mounts+=("$tmp/full")
  head -c 1M /dev/zero >"$tmp/full/filler" 2>/dev/null
  refused "a full disk" "$tmp/full/game.demo" "No space left"
  [ "$(ls -A "$tmp/full")" = filler ] || fail "the check on a full disk left files: $(ls -A "$tmp/full")"
else
  echo "skipped: a full disk (mounting one needs root)"
fi

# A good place: the check passes (the game goes on, to find no display) and
# nothing is left in the folder.
mkdir "$tmp/good"
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11 "$game" --record "$tmp/good/game.demo" >/dev/null 2>"$tmp/err"
rc=$?
[ $rc = 73 ] && fail "a good place was refused: $(cat "$tmp/err")"
[ -z "$(ls -A "$tmp/good")" ] || fail "the check left files behind: $(ls -A "$tmp/good")"

[ $fails = 0 ] && echo "record: all checks passed"
exit $((fails > 0))
