#!/usr/bin/env python3
"""Writes starting points for the settings and high-score fuzz targets:
usage: make_text_seeds.py SETTINGS_FOLDER HIGHSCORE_FOLDER.
Settings: a full file with every entry, files with comments, blank lines,
CR LF endings and a byte-order mark, and a few bad lines of each kind.
High scores: good records and broken ones."""
import os
import sys

FULL = """# Yuzumaru settings
music_volume = 80
effects_volume = 55
keep_high_score = yes
scale = 3
fullscreen = no
bind_escape = Escape pad:back
bind_backdrop = F9
bind_action = Z @Z Space Return KP_Enter pad:a pad:start
bind_left = Left pad:dpleft pad:leftx-
bind_right = Right pad:dpright pad:leftx+
bind_up = Up X @X pad:dpup pad:lefty- pad:b
bind_down = Down pad:dpdown pad:lefty+
bind_shift = Shift
bind_control = Ctrl
bind_mute = M
"""

SETTINGS = {
    "full.ini": FULL,
    "crlf.ini": "\ufeff" + FULL.replace("\n", "\r\n"),
    "short.ini": "music_volume=0\neffects_volume = 100 # loud\n",
    "keys.ini": "bind_action = K, L, pad:x, pad:righttrigger+\nbind_up = @W KP_8 F12 LShift\nbind_mute = none\n",
    "bad.ini": "music_volume = 101\nvolume = 3\nbind_left = Lft\nkeep_high_score = maybe\nno equals sign\n= 4\n",
    "empty.ini": "",
}

SCORES = {
    "good": "12345\n",
    "zero": "0",
    "max": "2147483647\n",
    "over": "2147483648\n",
    "blank": "  \r\n",
    "text": "high score: 5\n",
}


def main():
    settings_dir, scores_dir = sys.argv[1], sys.argv[2]
    os.makedirs(settings_dir, exist_ok=True)
    os.makedirs(scores_dir, exist_ok=True)
    for name, text in SETTINGS.items():
        with open(os.path.join(settings_dir, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    for name, text in SCORES.items():
        with open(os.path.join(scores_dir, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)


if __name__ == "__main__":
    main()
