#!/usr/bin/env bash
# The game's settings file from the outside: --write-settings writes a
# commented file where the variables say (an empty XDG_CONFIG_HOME counts as
# unset) and says where; a bad line is one warning naming the file and line,
# and the file written next holds the default for it; the command line wins
# over the file. No window opens for any of this.
#   bash settings.test.sh BUILD_DIR SOURCE_DIR
set -u
game=$1/yuzumaru
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
[ -x "$game" ] || { echo "FAIL: $game is missing"; exit 1; }

# An empty XDG_CONFIG_HOME: the file goes under HOME/.config.
out=$(HOME=$tmp/home XDG_CONFIG_HOME= "$game" --write-settings 2>"$tmp/err") || fail "--write-settings failed: $(cat "$tmp/err")"
ini=$tmp/home/.config/yuzumaru/settings.ini
[ "$out" = "yuzumaru: settings written to $ini" ] || fail "unexpected message: $out"
[ -f "$ini" ] || fail "no file at $ini"
grep -qx "bind_action = Z @Z Space Return KP_Enter pad:a pad:start" "$ini" || fail "default action binding missing"
grep -qx "scale = auto" "$ini" || fail "default scale missing"
[ -s "$tmp/err" ] && fail "a first run should say nothing on stderr: $(cat "$tmp/err")"

# A bad line and a good one; the command line's scale wins over the file's.
conf=$tmp/conf
mkdir -p "$conf/yuzumaru"
printf 'music_volume = 30\neffects_volume = loud\nscale = 2\n' > "$conf/yuzumaru/settings.ini"
XDG_CONFIG_HOME=$conf "$game" --scale 5 --write-settings >/dev/null 2>"$tmp/err" || fail "second write failed"
want="yuzumaru: $conf/yuzumaru/settings.ini:2: effects_volume must be a whole number from 0 to 100, not \"loud\"; using the default 100"
[ "$(cat "$tmp/err")" = "$want" ] || fail "warning was: $(cat "$tmp/err")"
grep -qx "music_volume = 30" "$conf/yuzumaru/settings.ini" || fail "good value lost"
grep -qx "effects_volume = 100" "$conf/yuzumaru/settings.ini" || fail "bad value not replaced by the default"
grep -qx "scale = 5" "$conf/yuzumaru/settings.ini" || fail "the command line did not win"

# The classic picture: from the file, and from --classic.
printf 'classic = yes\n' > "$conf/yuzumaru/settings.ini"
XDG_CONFIG_HOME=$conf "$game" --write-settings >/dev/null 2>&1 || fail "third write failed"
grep -qx "classic = yes" "$conf/yuzumaru/settings.ini" || fail "classic = yes from the file was not kept"
rm "$conf/yuzumaru/settings.ini"
XDG_CONFIG_HOME=$conf "$game" --classic --write-settings >/dev/null 2>&1 || fail "fourth write failed"
grep -qx "classic = yes" "$conf/yuzumaru/settings.ini" || fail "--classic was not written as classic = yes"

# A settings.ini that is a link into the player's dotfiles stays a link; the
# file it leads to gets the settings.
mkdir -p "$tmp/dotfiles"
printf 'music_volume = 70\n' > "$tmp/dotfiles/yuzumaru.ini"
ln -sf ../../dotfiles/yuzumaru.ini "$conf/yuzumaru/settings.ini"
XDG_CONFIG_HOME=$conf "$game" --write-settings >/dev/null 2>&1 || fail "the write through a link failed"
[ -L "$conf/yuzumaru/settings.ini" ] || fail "--write-settings replaced the link with a plain file"
grep -qx "music_volume = 70" "$tmp/dotfiles/yuzumaru.ini" || fail "the linked file did not get the settings"

[ "$fails" -eq 0 ] && echo "settings: all passed"
exit $((fails > 0))
