#include "shell/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/Files.h"

namespace {

// Settings files are a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxSettingsBytes = 256 * 1024;

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n' || s[b] == '\f' || s[b] == '\v')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n' || s[e - 1] == '\f' ||
                   s[e - 1] == '\v'))
    --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// A value as it may be shown on a terminal: printable ASCII only, short.
std::string Shown(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (out.size() >= 40) {
      out += "...";
      break;
    }
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return "\"" + out + "\"";
}

bool ParseVolume(const std::string& v, int& out) {
  if (v.empty() || v.size() > 3) return false;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > 100) return false;
  out = n;
  return true;
}

bool ParseYesNo(const std::string& v, bool& out) {
  std::string l = Lower(v);
  if (l == "yes" || l == "true" || l == "on" || l == "1") {
    out = true;
    return true;
  }
  if (l == "no" || l == "false" || l == "off" || l == "0") {
    out = false;
    return true;
  }
  return false;
}

const char* YesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

std::string SettingsPath() {
  std::string folder = plat::ConfigFolder();
  return folder.empty() ? "" : folder + "/settings.ini";
}

namespace {

Settings ParseSettingLines(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings) {
  Settings s;
  const Settings defaults;
  std::map<std::string, int> firstLine;  // of each name given
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a UTF-8 mark
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;

    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      warnings.push_back(where + "not a \"name = value\" line: " + Shown(line) + "; it is ignored");
      continue;
    }
    const std::string name = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    // A name given again overrules the earlier line: said when the line is
    // good (a bad one has its own warning), once the line is read.
    struct SaidIfSilent {
      std::vector<std::string>& warnings;
      const size_t before;
      std::string text;
      ~SaidIfSilent() {
        if (!text.empty() && warnings.size() == before) warnings.push_back(text);
      }
    } again{warnings, warnings.size(), ""};
    const auto given = firstLine.emplace(name, lineNumber);
    if (!given.second && !name.empty())
      again.text =
          where + name + " is given again (first on line " + std::to_string(given.first->second) + "); this line wins";

    if (name == "music_volume" || name == "effects_volume") {
      int& field = name == "music_volume" ? s.MusicVolume : s.EffectsVolume;
      const int fallback = name == "music_volume" ? defaults.MusicVolume : defaults.EffectsVolume;
      if (!ParseVolume(value, field)) {
        field = fallback;
        warnings.push_back(where + name + " must be a whole number from 0 to 100, not " + Shown(value) +
                           "; using the default " + std::to_string(fallback));
      }
      continue;
    }
    if (name == "keep_high_score") {
      if (!ParseYesNo(value, s.KeepHighScore)) {
        s.KeepHighScore = defaults.KeepHighScore;
        warnings.push_back(where + name + " must be yes or no, not " + Shown(value) + "; using the default " +
                           YesNo(defaults.KeepHighScore));
      }
      continue;
    }
    if (name == "scale") {
      const bool automatic = Lower(value) == "auto";
      const bool number = value.size() == 1 && value[0] >= '1' && value[0] <= '8';
      if (automatic) s.Scale = 0;
      if (number) s.Scale = value[0] - '0';
      if (!automatic && !number) {
        s.Scale = defaults.Scale;
        warnings.push_back(where + "scale must be auto or a whole number from 1 to 8, not " + Shown(value) +
                           "; using the default auto");
      }
      continue;
    }
    if (name == "fullscreen" || name == "classic") {
      bool& entry = name == "fullscreen" ? s.Fullscreen : s.Classic;
      const bool fallback = name == "fullscreen" ? defaults.Fullscreen : defaults.Classic;
      if (!ParseYesNo(value, entry)) {
        entry = fallback;
        warnings.push_back(where + name + " must be yes or no, not " + Shown(value) + "; using the default " +
                           YesNo(fallback));
      }
      continue;
    }
    if (name == "stages") {
      // Whether the folder holds a pack is found out at start, where a bad
      // one costs a warning and the shipped stages.
      s.Stages = value;
      continue;
    }
    // Nothing in the game acts on Control, so it has no entry; the line an
    // older --write-settings wrote is passed over without a word.
    if (name == BindingEntryName(BindControl)) continue;
    bool bound = false;
    for (int i = 0; i < BoundInputCount && !bound; ++i) {
      if (name != BindingEntryName(BoundInput(i))) continue;
      bound = true;
      std::string bad;
      if (!ParseBindingList(value, s.Bindings.Of[i], bad)) {
        s.Bindings.Of[i] = defaults.Bindings.Of[i];
        std::string problem = bad.empty() ? name + " names no key or pad control (write none for no control)"
                                          : "unknown key name " + Shown(bad) + " in " + name;
        warnings.push_back(where + problem + "; using the default \"" + BindingListText(defaults.Bindings.Of[i]) +
                           "\"");
      }
    }
    if (!bound) warnings.push_back(where + "unknown setting " + Shown(name) + "; it is ignored");
  }
  return s;
}

}  // namespace

Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings) {
  const size_t warningsBefore = warnings.size();
  Settings s = ParseSettingLines(text, fileName, warnings);
  // A file of nothing but bad lines is told in ten of them.
  constexpr size_t kShown = 10;
  const size_t given = warnings.size() - warningsBefore;
  if (given > kShown) {
    warnings.resize(warningsBefore + kShown);
    warnings.push_back(fileName + ": " + std::to_string(given - kShown) + " more warnings not shown");
  }
  return s;
}

Settings LoadSettings(const std::string& path, std::vector<std::string>& warnings) {
  if (path.empty()) return Settings{};
  std::string why;
  std::FILE* f = plat::OpenRegularFile(path, why);
  if (!f) {
    if (errno != ENOENT) warnings.push_back(path + ": cannot read the settings (" + why + "); using the defaults");
    return Settings{};
  }
  std::string text;
  char buffer[4096];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
    if (text.size() > kMaxSettingsBytes) {
      tooLarge = true;
      break;
    }
  }
  bool failed = std::ferror(f) != 0;
  int readErrno = errno;
  std::fclose(f);
  if (failed) {
    warnings.push_back(path + ": cannot read the settings (" + std::strerror(readErrno) + "); using the defaults");
    return Settings{};
  }
  if (tooLarge) {
    warnings.push_back(path + ": over " + std::to_string(kMaxSettingsBytes / 1024) +
                       " KiB, too large for a settings file; using the defaults");
    return Settings{};
  }
  return ParseSettings(text, path, warnings);
}

std::string SettingsText(const Settings& s) {
  std::string t;
  t += "# Yuzumaru settings. Lines are \"name = value\"; # starts a comment.\n";
  t += "# A bad line is reported when the game starts and its entry keeps the default.\n\n";
  t += "# Loudness of the music and of the sound effects, 0 (silent) to 100 (full).\n";
  t += "# M mutes and unmutes both on the title and during play.\n";
  t += "music_volume = " + std::to_string(s.MusicVolume) + "\n";
  t += "effects_volume = " + std::to_string(s.EffectsVolume) + "\n\n";
#ifdef _WIN32
  t += "# yes: the high score is kept between games (in %LOCALAPPDATA%\\yuzumaru\\highscore).\n";
  t += "# no: it starts at 10000 every time.\n";
#else
  t += "# yes: the high score is kept between games (in $XDG_DATA_HOME/yuzumaru/highscore,\n";
  t += "# else ~/.local/share/yuzumaru/highscore). no: it starts at 10000 every time.\n";
#endif
  t += std::string("keep_high_score = ") + YesNo(s.KeepHighScore) + "\n\n";
  t += "# Window scale, 1 to 8, or auto (the largest whose window, with its frame, fits the display;\n"
       "# a scale too large is lowered); --scale wins.\n";
  t += "scale = " + (s.Scale > 0 ? std::to_string(s.Scale) : std::string("auto")) + "\n";
  t += "# yes: open in fullscreen (Alt+Enter or F11 switches); --fullscreen and --window win.\n";
  t += std::string("fullscreen = ") + YesNo(s.Fullscreen) + "\n\n";
  t += "# yes: the classic picture, without the paper numbers, the stage title and the\n";
  t += "# how-to page that shows by itself on an idle title; --classic says yes too.\n";
  t += std::string("classic = ") + YesNo(s.Classic) + "\n\n";
  t += "# A folder of stages (a stage pack) played instead of the shipped eight; empty for\n";
  t += "# those. --stages DIR wins.\n";
  t += "stages = " + s.Stages + "\n\n";
  t += "# Controls of each input, separated by blanks; none for no control at all.\n";
  t += "#   Z, Space, Return, KP_Enter, F9, Left, LShift, Ctrl, ...: the key with that label.\n";
  t += "#   @Z: the key in the place of Z on a US keyboard, whatever it is labelled.\n";
  t += "#   pad:a pad:b pad:x pad:y pad:back pad:start pad:guide pad:leftshoulder\n";
  t += "#   pad:rightshoulder pad:leftstick pad:rightstick pad:dpup pad:dpdown pad:dpleft\n";
  t += "#   pad:dpright: gamepad buttons (a is the bottom one of the four, b the right one).\n";
  t += "#   pad:leftx- pad:leftx+ pad:lefty- pad:lefty+ (and rightx, righty, lefttrigger+,\n";
  t += "#   righttrigger+): a stick pushed left, right, up, down past a third of its way.\n";
  t += "# Gamepads the game does not know can be described in gamecontrollerdb.txt\n";
  t += "# beside this file.\n";
  static const char* const what[BoundInputCount] = {
      "back to the title (with Shift: skip the stage)",
      "hide or show the black backdrop",
      "start, charge and dash, confirm",
      "turn left",
      "turn right",
      "walk forward; menu up",
      "menu down",
      "Shift (with Escape)",
      "Control",
      "mute or unmute (title and play)",
  };
  for (int i = 0; i < BoundInputCount; ++i) {
    if (i == BindControl) continue;
    t += "# " + std::string(what[i]) + "\n";
    t += std::string(BindingEntryName(BoundInput(i))) + " = " + BindingListText(s.Bindings.Of[i]) + "\n";
  }
  return t;
}
