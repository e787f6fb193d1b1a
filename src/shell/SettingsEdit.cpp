/*
 * Writes settings back into a file while keeping the player's own lines. Entries lists each
 * entry's name and text in one fixed order; UpdateSettingsText rewrites the lines whose names
 * match and appends the entries no line held; SaveSettings locks the folder, reads the current
 * file and writes the result atomically. Given the settings as they were before, only the entries
 * that changed are written. BindControlTo changes a binding table in memory, moving one control to
 * an input and handing the controls it displaces to any input that loses that control.
 */
#include "shell/SettingsEdit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "platform/Strings.h"

namespace {

// Every entry the file holds and its value in `s`; bind_control has none
// (nothing acts on Control).
std::vector<std::pair<std::string, std::string>> Entries(const Settings& s) {
  std::vector<std::pair<std::string, std::string>> e;
  for (const OptionRow& row : OptionRows)
    if (row.Entry) e.emplace_back(row.Entry, OptionText(s, row));
  for (int i = 0; i < BoundInputCount; ++i)
    if (i != BindControl) e.emplace_back(BindingEntryName(BoundInput(i)), BindingListText(s.Bindings.Of[i]));
  return e;
}

}  // namespace

std::string UpdateSettingsText(const std::string& old, const Settings& s, const Settings* only) {
  // An empty old text, even from a file that exists but is empty, gives the whole fresh file.
  if (old.empty()) return SettingsText(s);
  auto entries = Entries(s);
  // With `only`, just the entries whose text differs are kept, so lines the player edited by hand
  // for other entries stay as they are.
  if (only) {
    const auto before = Entries(*only);
    std::vector<std::pair<std::string, std::string>> changed;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].second != before[i].second) changed.push_back(entries[i]);
    entries = std::move(changed);
  }
  std::vector<bool> written(entries.size(), false);
  std::string out;
  size_t pos = 0;
  while (pos < old.size()) {
    size_t end = old.find('\n', pos);
    const bool lastLine = end == std::string::npos;
    if (lastLine) end = old.size();
    std::string line = old.substr(pos, end - pos);
    pos = end + 1;
    // A carriage return is taken off for the match and put back after, so a file with CRLF lines
    // keeps them.
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    const size_t hash = line.find('#');
    const std::string body = hash == std::string::npos ? line : line.substr(0, hash);
    const size_t eq = body.find('=');
    if (eq != std::string::npos) {
      std::string name = plat::Lower(plat::Trim(body.substr(0, eq)));
      // A byte order mark before the first name would otherwise stop it from matching.
      if (name.compare(0, 3, "\xEF\xBB\xBF") == 0) name.erase(0, 3);
      // Each line with a matching name is rewritten, so a name given twice gets the new value on
      // both lines.
      for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != name) continue;
        // A BOM or indentation before the name stays where it was.
        const size_t start = body.find_first_not_of(" \t\xEF\xBB\xBF");
        // Spaces, tabs and mark bytes before the name stay, and the name is written in small
        // letters: "  Scale=2 # x" becomes "  scale = 3  # x".
        std::string rewritten = body.substr(0, start) + name + " = " + entries[i].second;
        if (hash != std::string::npos) rewritten += "  " + line.substr(hash);
        line = rewritten;
        written[i] = true;
        break;
      }
    }
    out += line;
    if (cr) out += '\r';
    // A last line that had no newline is left without one.
    if (!lastLine) out += '\n';
  }
  std::string missing;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!written[i]) missing += entries[i].first + " = " + entries[i].second + "\n";
  if (!missing.empty()) {
    // A text that did not end in a newline gets one before the appended block.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "\n# Set on the options screen.\n" + missing;
  }
  return out;
}

bool SaveSettings(const std::string& path, const Settings& before, const Settings& now, std::string& error) {
  if (path.empty()) {
    error = "there is no folder for the settings";
    return false;
  }
  const std::filesystem::path target = plat::BehindLinks(path);
  const std::string file = target.string();
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  if (!plat::MakeFolders(folder, error)) return false;
  // The lock is held until the function returns, over both the read and the write.
  plat::FolderLock lock(folder);
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  std::vector<uint8_t> bytes;
  std::error_code ec;
  // A file that is there but cannot be read is left alone: writing would
  // lose whatever it holds.
  if (std::filesystem::exists(target, ec) && !plat::ReadWholeFile(file, bytes, 1u << 20)) {
    error = file + " could not be read, so it is not rewritten";
    return false;
  }
  const std::string old(bytes.begin(), bytes.end());
  // The file is read again now, so hand edits made since the game started survive, apart from the
  // entries that changed.
  return plat::WriteFileAtomic(file, UpdateSettingsText(old, now, &before), error);
}

// `control` becomes the one key (or pad control) of `input` of its kind; an
// input that had it before takes over the ones `input` gives up, so no input
// is left without what it had.
void BindControlTo(BindingTable& table, BoundInput input, const plat::Control& control) {
  std::vector<plat::Control>& own = table.Of[input];
  std::vector<plat::Control> given;
  for (const plat::Control& c : own)
    if (c.IsKey() == control.IsKey() && !(c == control)) given.push_back(c);
  own.erase(
      std::remove_if(own.begin(), own.end(), [&](const plat::Control& c) { return c.IsKey() == control.IsKey(); }),
      own.end());
  // The new control goes first: own [Z, X, pad:a] with C becomes [C, pad:a], and Z and X are given
  // up.
  own.insert(own.begin(), control);
  for (int i = 0; i < BoundInputCount; ++i) {
    if (i == input || i == BindControl) continue;
    std::vector<plat::Control>& other = table.Of[i];
    auto at = std::find(other.begin(), other.end(), control);
    if (at == other.end()) continue;
    other.erase(at);
    // The input that held C loses it and takes Z and X, each only if it does not already have it.
    for (const plat::Control& c : given)
      if (std::find(other.begin(), other.end(), c) == other.end()) other.push_back(c);
  }
}
