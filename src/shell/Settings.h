// The player's settings: settings.ini in plat::ConfigFolder() (under
// $XDG_CONFIG_HOME, on Windows under %APPDATA%), plain
// "name = value" lines with # comments. The game reads it; the file is
// written only when the player asks (--write-settings, or leaving the options
// screen: SettingsEdit.h). A bad line costs one warning and the default of
// that entry, never the start. The entries are the rows of Options.h.
#pragma once
#include <string>
#include <vector>

#include "shell/Options.h"

// "<folder>/settings.ini", or "" when there is no folder for it.
std::string SettingsPath();

// Reads the text of a settings file. Each problem adds one line to
// `warnings`: "<fileName>:<line>: <problem>; using the default <value>".
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings);

// Reads the file; a missing file gives the defaults without a word, an
// unreadable one the defaults with a warning.
Settings LoadSettings(const std::string& path, std::vector<std::string>& warnings);

// The whole file, every entry with a comment saying what it does.
std::string SettingsText(const Settings& s);
