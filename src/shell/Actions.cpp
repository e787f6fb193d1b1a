#include "shell/Actions.h"

#include <stdexcept>

namespace {

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (name.empty()) return;
  for (const std::string& n : names)
    if (n == name) return;
  names.push_back(name);
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

std::vector<std::string> KeyNames(const ActionRow& row) {
  std::vector<std::string> names;
  if (row.Chord) names.push_back(row.Chord);
  // A key in its place is the labelled key on most keyboards: named once.
  for (const plat::Control& c : row.Keys)
    if (c.What == plat::Control::KeyLabel) AddOnce(names, plat::SpokenControlName(c));
  return names;
}

std::vector<std::string> PadNames(const ActionRow& row) {
  std::vector<std::string> names;
  for (const plat::Control& c : row.Keys)
    if (!c.IsKey()) AddOnce(names, plat::SpokenControlName(c));
  return names;
}

// A line of the key lists: one row, or rows of one help line together.
struct KeyLine {
  std::vector<std::string> Keys, Pad;
  std::string Help;
};

std::vector<KeyLine> KeyLines() {
  std::vector<KeyLine> lines;
  for (const ActionRow& row : ActionRows()) {
    if (!*row.Help || !(row.Platforms & OnDesktop)) continue;
    const std::string help = ActionHelpText(row);
    if (lines.empty() || lines.back().Help != help) lines.push_back(KeyLine{{}, {}, help});
    for (const std::string& k : KeyNames(row)) AddOnce(lines.back().Keys, k);
    for (const std::string& p : PadNames(row)) AddOnce(lines.back().Pad, p);
  }
  return lines;
}

std::string Capital(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
  return s;
}

std::string Pad(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s + " ";
}

}  // namespace

const ActionRow& ActionOf(int id) {
  for (const ActionRow& row : ActionRows())
    if (row.Id == id) return row;
  throw std::logic_error("no row in the table of actions for action " + std::to_string(id));
}

bool ActionOffered(const ActionRow& row) {
#ifdef __EMSCRIPTEN__
  return (row.Platforms & InPage) != 0;
#else
  return (row.Platforms & OnDesktop) != 0;
#endif
}

std::string ActionKeysText(const ActionRow& row) { return Joined(KeyNames(row)); }
std::string ActionPadText(const ActionRow& row) { return Joined(PadNames(row)); }

std::string ActionHelpText(const ActionRow& row) {
  std::string text = row.Help;
  if (row.Screens == OnTitle) text += " (on the title)";
  else if (row.Screens & OnPause) text += "; from the pause too";
  return text;
}

std::string HelpKeysText() {
  std::string s;
  for (const KeyLine& line : KeyLines()) {
    std::string help = line.Help;
    if (!line.Pad.empty()) help += " (pad: " + Joined(line.Pad) + ")";
    s += Pad("  " + Joined(line.Keys), 18) + help + "\n";
  }
  return s;
}

std::string ReadmeKeysText() {
  std::string s = "| keys | gamepad | what it does |\n|---|---|---|\n";
  for (const KeyLine& line : KeyLines()) s += "| " + Joined(line.Keys) + " | " + Joined(line.Pad) + " | " + line.Help + " |\n";
  return s;
}

std::string ManKeysText() {
  std::string s;
  for (const KeyLine& line : KeyLines()) {
    s += ".TP\n.B " + Joined(line.Keys) + "\n" + Capital(line.Help) + ".";
    if (!line.Pad.empty()) s += " Gamepad: " + Joined(line.Pad) + ".";
    s += "\n";
  }
  return s;
}

std::string TitleKeysHint(std::string (*keyOf)(int id)) {
  std::string s;
  for (const ActionRow& row : ActionRows())
    if (row.Hint && ActionOffered(row)) s += (s.empty() ? "" : "  ") + keyOf(row.Id) + ": " + row.Hint;
  return s;
}
