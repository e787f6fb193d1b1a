#!/usr/bin/env bash
# The Linux game's title as the game itself saves it (F12: the window at 1x),
# under the virtual X server xvfb-run gives: the picture the page must show.
# Options after OUT.png go to the game (--play-link LINK: the shared stage's
# intro instead of the title).
#   xvfb-run -a bash linux-title.sh BUILD_DIR OUT.png [GAME OPTIONS]
set -euo pipefail
BUILD=$(cd "$1" && pwd)
OUT=$2
shift 2
HOME_DIR=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$HOME_DIR"' EXIT
# A first start: no settings, no high score kept, as in a fresh page.
export XDG_DATA_HOME="$HOME_DIR/data" XDG_CONFIG_HOME="$HOME_DIR/config" SDL_AUDIODRIVER=dummy
"$BUILD/yuzumaru" --scale 1 "$@" 2>"$HOME_DIR/stderr" &
pid=$!
win=
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Yuzumaru' 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "linux-title: no game window: $(cat "$HOME_DIR/stderr")" >&2; exit 1; }
sleep 1.5
xdotool windowfocus --sync "$win" key F12
for _ in $(seq 100); do
  grep -q 'screenshot saved to' "$HOME_DIR/stderr" && break
  sleep 0.1
done
png=$(sed -n 's/^yuzumaru: screenshot saved to //p' "$HOME_DIR/stderr" | head -n 1)
[ -n "$png" ] || { echo "linux-title: F12 saved nothing: $(cat "$HOME_DIR/stderr")" >&2; exit 1; }
cp "$png" "$OUT"
