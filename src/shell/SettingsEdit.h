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
std::string UpdateSettingsText(const std::string& old, const Settings& s);

// Writes `s` into the file at `path` in one step (a new file renamed over
// the old), keeping what the old one held; false with the reason.
bool SaveSettings(const std::string& path, const Settings& s, std::string& error);

// `control` becomes the one key (or the one pad control) of `input`: the
// input's other controls of that kind are given up, and an input that had
// `control` before takes them over instead, so a key bound elsewhere is
// swapped, never lost.
void BindControlTo(BindingTable& table, BoundInput input, const plat::Control& control);
