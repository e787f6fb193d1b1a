#include "shell/StagePack.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Files.h"
#include "shell/Demo.h"
#include "shell/MainUnit.h"
#include "stage/MzActorList.h"
#include "stage/StageCheck.h"
#include "stage/StageLoad.h"
#include "stage/StageSource.h"
#include "stage/World.h"

const StagePack* ActivePack = nullptr;

namespace {

namespace fs = std::filesystem;

// A stage file is a few hundred bytes in either form.
constexpr size_t kMaxStageBytes = 1u << 20;
constexpr size_t kMaxPackIniBytes = 64u << 10;

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The number a stage file's name ends in ("lobby-2" -> 2), or 0.
int StageNumberOfStem(const std::string& stem) {
  size_t digits = 0;
  while (digits < stem.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits])))
    ++digits;
  if (digits == 0 || digits > 2) return 0;
  int n = std::stoi(stem.substr(stem.size() - digits));
  return n >= 1 && n <= PackMaxStages ? n : 0;
}

bool ReadPackIni(const fs::path& file, StagePack& pack, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!plat::ReadWholeFile(file.string(), bytes, kMaxPackIniBytes, &why)) {
    error = file.string() + ": cannot be read (" + why + ")";
    return false;
  }
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number += 1;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    auto fail = [&](const std::string& what) {
      error = file.string() + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    if (eq == std::string::npos) return fail("expected 'name = value'");
    const std::string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (name == "name") {
      pack.Name = value;
    } else if (name == "author") {
      pack.Author = value;
    } else if (name.rfind("stage", 0) == 0 && name.size() > 5 && name.size() <= 7 &&
               name.find_first_not_of("0123456789", 5) == std::string::npos) {
      const int n = std::stoi(name.substr(5));
      if (n < 1 || size_t(n) > pack.Files.size())
        return fail("'" + name + "' names no stage of the pack (it has " + std::to_string(pack.Files.size()) + ")");
      pack.Titles[size_t(n) - 1] = value;
    } else {
      return fail("unknown entry '" + name + "' (name, author, stageN)");
    }
  }
  return true;
}

}  // namespace

bool OpenStagePack(const std::string& folder, StagePack& pack, std::string& error) {
  pack = StagePack();
  std::error_code ec;
  const fs::path root = fs::absolute(folder, ec);
  if (ec || !fs::is_directory(root, ec)) {
    error = "'" + folder + "' is not a folder";
    return false;
  }
  pack.Folder = root.lexically_normal().string();
  // Stage number -> (text file, compiled file).
  std::map<int, std::pair<fs::path, fs::path>> found;
  for (const fs::directory_entry& e : fs::directory_iterator(root, ec)) {
    if (!e.is_regular_file(ec)) continue;
    const fs::path p = e.path();
    const std::string ext = p.extension().string();
    if (ext != ".txt" && ext != ".dat") continue;
    const int n = StageNumberOfStem(p.stem().string());
    if (n == 0) continue;
    fs::path& slot = ext == ".txt" ? found[n].first : found[n].second;
    if (!slot.empty()) {
      error = pack.Folder + ": " + slot.filename().string() + " and " + p.filename().string() + " are both stage " +
              std::to_string(n);
      return false;
    }
    slot = p;
  }
  if (ec) {
    error = pack.Folder + ": cannot be read (" + ec.message() + ")";
    return false;
  }
  if (found.empty()) {
    error = pack.Folder + ": no stage in it (stage files are NN.txt or NN.dat, numbered from 1)";
    return false;
  }
  int want = 1;
  for (const auto& [n, files] : found) {
    if (n != want) {
      error = pack.Folder + ": stage " + std::to_string(want) + " is missing (the stages are numbered from 1 on)";
      return false;
    }
    pack.Files.push_back((files.first.empty() ? files.second : files.first).string());
    want += 1;
  }
  pack.Titles.assign(pack.Files.size(), "");
  pack.Name = root.filename().string();
  const fs::path ini = root / "pack.ini";
  if (fs::exists(ini, ec) && !ReadPackIni(ini, pack, error)) return false;
  return true;
}

int32_t StagesInGame() { return ActivePack ? int32_t(ActivePack->Files.size()) : StageCount; }

std::string StageFileShown(int32_t number) {
  if (ActivePack && number >= 1 && size_t(number) <= ActivePack->Files.size())
    return ActivePack->Files[size_t(number) - 1];
  return plat::NativePath(StageFileName(number));
}

bool CompileStageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::string cannot;
  if (!plat::ReadWholeFile(path, bytes, kMaxStageBytes, &cannot)) {
    why = "cannot be read (" + cannot + ")";
    return false;
  }
  if (!stagetool::LooksLikeText(bytes)) return true;
  stagetool::Stage stage;
  std::vector<std::string> errors;
  if (!stagetool::ParseText(std::string(bytes.begin(), bytes.end()), stage, errors)) {
    why = errors.front();
    return false;
  }
  bytes = stagetool::Encode(stage);
  return true;
}

bool ReadGameStage(int32_t number, const std::string& dataFolder, std::vector<uint8_t>& bytes, std::string& why,
                   bool* cannotOpen) {
  if (cannotOpen) *cannotOpen = false;
  if (!ActivePack) {
    std::string path = plat::NativePath(StageFileName(number));
    if (!dataFolder.empty()) path = dataFolder + "/" + path;
    std::string cannot;
    if (plat::ReadWholeFile(path, bytes, kMaxStageBytes, &cannot)) return true;
    if (cannotOpen) *cannotOpen = true;
    why = "cannot be read (" + cannot + ")";
    return false;
  }
  if (number < 1 || size_t(number) > ActivePack->Files.size()) {
    if (cannotOpen) *cannotOpen = true;
    why = "the pack has no stage " + std::to_string(number);
    return false;
  }
  const std::string& path = ActivePack->Files[size_t(number) - 1];
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    if (cannotOpen) *cannotOpen = true;
    why = "cannot be opened";
    return false;
  }
  if (!CompileStageFile(path, bytes, why)) return false;
  stagetool::Stage stage;
  if (!stagetool::Decode(bytes, stage, &why)) return false;
  for (const stagetool::Finding& f : stagetool::CheckStage(stage)) {
    if (f.level != stagetool::Finding::Error) continue;
    why = stagetool::FormatFinding(f).substr(7);  // without "error: "
    return false;
  }
  return true;
}

StageReadResult ReadPackStage(int32_t number, std::string* why) {
  ActorMap->Clear();
  std::vector<uint8_t> bytes;
  std::string reason;
  bool cannotOpen = false;
  if (!ReadGameStage(number, "", bytes, reason, &cannotOpen)) {
    if (why) *why = reason;
    return cannotOpen ? StageReadResult::OpenFailed : StageReadResult::ReadFailed;
  }
  plat::MemoryStream stream(std::move(bytes));
  return ReadStageStream(stream, why) ? StageReadResult::Ok : StageReadResult::ReadFailed;
}

std::string PackHighScorePath(const StagePack& pack) {
  const std::string folder = plat::DataFolder();
  if (folder.empty()) return "";
  const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(pack.Folder.data()), pack.Folder.size());
  char name[32];
  std::snprintf(name, sizeof name, "/highscore-pack-%08x", crc);
  return folder + name;
}
