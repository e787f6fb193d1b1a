/*
 * Reads and writes the settings file's text. LoadSettings opens the file, reads at most one chunk
 * past kMaxSettingsBytes and hands the text to ParseSettings, which runs the line parser and caps
 * its warnings. The parser starts from a default Settings and sends each name either to an
 * OptionRow (text or number) or to a bound input's list, keeping the default wherever a value is
 * bad. SettingsText writes the file afresh: every OptionRow that has an entry, then every binding
 * except Control's.
 */
#include "shell/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/Files.h"
#include "platform/Strings.h"

namespace {

// Settings files are a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxSettingsBytes = 256 * 1024;

// A value as it may be shown on a terminal: printable ASCII only, short.
std::string Shown(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Cut at 40 characters; every byte outside printable ASCII, each byte of a multi-byte
    // character included, becomes ?, so a long or binary value cannot flood the terminal.
    if (out.size() >= 40) {
      out += "...";
      break;
    }
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return "\"" + out + "\"";
}

// The settings entry's row, or none.
const OptionRow* EntryRow(const std::string& name) {
  // The first row whose Entry matches exactly; rows without an Entry are skipped.
  for (const OptionRow& row : OptionRows)
    if (row.Entry && name == row.Entry) return &row;
  return nullptr;
}

}  // namespace

std::string SettingsPath() {
  std::string folder = plat::ConfigFolder();
  return folder.empty() ? "" : folder + "/settings.ini";
}

namespace {

Settings ParseSettingLines(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings) {
  Settings s;
  // Kept apart from s so that a binding list that fails halfway can be put back to its default.
  const Settings defaults;
  std::map<std::string, int> firstLine;  // of each name given
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // A text ending in a newline gives no extra empty line: for "a\n", pos becomes 2, the size,
    // and the loop ends.
    pos = end + 1;
    ++lineNumber;
    // The mark is looked for only at the start of the first line.
    if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);  // a UTF-8 mark
    size_t hash = line.find('#');
    // A # anywhere cuts the rest, so no value can hold a #.
    if (hash != std::string::npos) line.erase(hash);
    line = plat::Trim(line);
    if (line.empty()) continue;

    // Each warning starts with the file and the line, as "settings.ini:7: ".
    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      warnings.push_back(where + "not a \"name = value\" line: " + Shown(line) + "; it is ignored");
      continue;
    }
    // Names do not depend on case: a name in capitals matches the same entry as in small letters.
    const std::string name = plat::Lower(plat::Trim(line.substr(0, eq)));
    const std::string value = plat::Trim(line.substr(eq + 1));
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
    // An empty name, from a line such as "= 5", gets no repeat notice; it ends as an unknown
    // setting.
    if (!given.second && !name.empty())
      again.text =
          where + name + " is given again (first on line " + std::to_string(given.first->second) + "); this line wins";

    // A text entry takes the value as written, even an empty one.
    if (const OptionRow* row = EntryRow(name); row && row->Type == OptionType::Text) {
      // Whether a folder holds what it should is found out where it is used.
      s.*row->Text = value;
      continue;
    }
    if (const OptionRow* row = EntryRow(name)) {
      // Starting from the default means a failed parse still stores the default through
      // SetOptionValue.
      int parsed = row->Default;
      if (!ParseOptionValue(*row, value, true, parsed))
        warnings.push_back(where + name + " must be " + OptionRangeText(*row, RangeWords::File) + ", not " +
                           Shown(value) + "; using the default " + OptionValueText(*row, row->Default));
      SetOptionValue(s, *row, parsed);
      continue;
    }
    // Nothing in the game acts on Control, so it has no entry; the line an
    // older --write-settings wrote is passed over without a word.
    if (name == BindingEntryName(BindControl)) continue;
    bool bound = false;
    // The index i names the same input in BoundInput(i) and in Bindings.Of[i].
    for (int i = 0; i < BoundInputCount && !bound; ++i) {
      if (name != BindingEntryName(BoundInput(i))) continue;
      bound = true;
      std::string bad;
      if (!ParseBindingList(value, s.Bindings.Of[i], bad)) {
        // A list that fails may be half filled, so it is put back whole.
        s.Bindings.Of[i] = defaults.Bindings.Of[i];
        std::string problem = bad.empty() ? name + " names no key or pad control (write none for no control)"
                                          : "unknown key name " + Shown(bad) + " in " + name;
        warnings.push_back(where + problem + "; using the default \"" + BindingListText(defaults.Bindings.Of[i]) +
                           "\"");
      }
    }
    // Only a name that matched no option, no binding and not Control gets here.
    if (!bound) warnings.push_back(where + "unknown setting " + Shown(name) + "; it is ignored");
  }
  return s;
}

}  // namespace

Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>& warnings) {
  // Only the warnings this call adds are counted, so earlier ones are never cut.
  const size_t warningsBefore = warnings.size();
  Settings s = ParseSettingLines(text, fileName, warnings);
  // A file of nothing but bad lines is told in ten of them.
  constexpr size_t kShown = 10;
  const size_t given = warnings.size() - warningsBefore;
  // With 14 warnings, the first 10 stay and "4 more warnings not shown" follows, 11 lines in all.
  if (given > kShown) {
    warnings.resize(warningsBefore + kShown);
    warnings.push_back(fileName + ": " + std::to_string(given - kShown) + " more warnings not shown");
  }
  return s;
}

Settings LoadSettings(const std::string& path, std::vector<std::string>& warnings) {
  // No path: the defaults, silently.
  if (path.empty()) return Settings{};
  std::string why;
  std::FILE* f = plat::OpenRegularFile(path, why);
  if (!f) {
    // Only a missing file goes without a word; errno here comes from the failed open.
    if (errno != ENOENT) warnings.push_back(path + ": cannot read the settings (" + why + "); using the defaults");
    return Settings{};
  }
  std::string text;
  char buffer[4096];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    text.append(buffer, n);
    // Read in chunks of 4096, stopping once past 262144 bytes.
    if (text.size() > kMaxSettingsBytes) {
      tooLarge = true;
      break;
    }
  }
  bool failed = std::ferror(f) != 0;
  // Taken before fclose, which may change errno.
  int readErrno = errno;
  std::fclose(f);
  if (failed) {
    warnings.push_back(path + ": cannot read the settings (" + std::strerror(readErrno) + "); using the defaults");
    return Settings{};
  }
  // Checked after the read error, so a failing read is reported as unreadable, not as too large.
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
  for (const OptionRow& row : OptionRows) {
    if (!row.Entry) continue;
    t += std::string(row.Comment) + row.Entry + " = " + OptionText(s, row) + "\n";
    // A row marked Blank adds an empty line after its entry to group the file.
    if (row.Blank) t += "\n";
  }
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
  for (int i = 0; i < BoundInputCount; ++i) {
    // Skipped, as the parser skips it, so the file never holds it.
    if (i == BindControl) continue;
    t += "# " + std::string(ActionOf(i).Comment) + "\n";
    t += std::string(BindingEntryName(BoundInput(i))) + " = " + BindingListText(s.Bindings.Of[i]) + "\n";
  }
  return t;
}
