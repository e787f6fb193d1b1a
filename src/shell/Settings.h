// The player's settings: settings.ini in plat::ConfigFolder() (under
// $XDG_CONFIG_HOME, on Windows under %APPDATA%), plain
// "name = value" lines with # comments. The game reads it; the file is
// written only when the player asks (--write-settings, or leaving the options
// screen: SettingsEdit.h). A bad line costs one warning and the default of
// that entry, never the start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bindings.h"

struct Settings {
  int MusicVolume = 100;    // 0-100
  int EffectsVolume = 100;  // 0-100
  bool KeepHighScore = false;
  int Scale = 0;            // window scale 1-8; 0: the largest that fits the desktop
  bool Fullscreen = false;  // open in fullscreen
  bool Classic = false;     // the classic picture: no overlays, no how-to page by itself
  std::string Stages;       // a folder of stages played instead of the shipped ones; "": those
  BindingTable Bindings = BindingTable::Defaults();
};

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
