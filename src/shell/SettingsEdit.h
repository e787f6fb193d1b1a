// Writing changed settings back into the player's own settings.ini: every
// entry's line gets the new value in place, and everything else in the file
// (comments, blank lines, lines the game does not know) stays as it was.
#pragma once
#include <string>

#include "shell/Settings.h"

// The file's text with the values of `s`: each "name = value" line of a known
// entry (any case, any spacing) is rewritten, keeping its trailing comment;
// entries the file lacks are added at its end. An empty `old` gives the
// whole explained file (SettingsText).
// With `only`, just the entries whose value in `s` differs from theirs in
// `*only` are written (another game's lines for the rest stay as they are),
// and nothing is added for the others.
std::string UpdateSettingsText(const std::string& old, const Settings& s, const Settings* only = nullptr);

// Writes what changed from `before` to `now` (the options screen's edit)
// into the file at `path` as it is on disk at this moment: another game may
// have written its own changes since this one read the file, so it is read
// again under a lock on its folder and only the changed entries are
// rewritten, in one step (a new file renamed over the old). A file that is
// a symbolic link (settings kept with the player's other dotfiles) is
// written through the link: its target is replaced and the link stays.
// False with the reason.
bool SaveSettings(const std::string& path, const Settings& before, const Settings& now, std::string& error);

// `control` becomes the one key (or the one pad control) of `input`: the
// input's other controls of that kind are given up, and an input that had
// `control` before takes them over instead, so a key bound elsewhere is
// swapped, never lost.
void BindControlTo(BindingTable& table, BoundInput input, const plat::Control& control);
