/*
 * Finds, names and reads the stages the game plays: either the shipped files, or those of the pack
 * ActivePack points to. OpenStagePack turns a folder into a StagePack by collecting the files
 * whose names end in a stage number, requiring numbers 1 to N with no gap. It then reads pack.ini
 * for the pack's name, author and titles; ParsePackIni needs Files and Titles already sized.
 * Reading a stage goes ReadPackStage, ReadGameStage, CompilePackStage, CompileStageBytes, so a
 * stage text is compiled into the same bytes a .dat holds, then decoded and checked before
 * ReadStageStream loads it.
 */
#include "shell/StagePack.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/Files.h"
#include "platform/Strings.h"
#include "shell/StageFiles.h"
#include "stage/MzActorList.h"
#include "stage/StageCheck.h"
#include "stage/StageLoad.h"
#include "stage/StageSource.h"
#include "stage/World.h"

// Null means the shipped game's stages; the readers below test it on every call.
const StagePack* ActivePack = nullptr;

namespace {

namespace fs = std::filesystem;

// A stage file is a few hundred bytes in either form.
constexpr size_t kMaxStageBytes = 1u << 20;
constexpr size_t kMaxPackIniBytes = 64u << 10;

// The number a stage file's name ends in ("lobby-2" -> 2), or 0.
int StageNumberOfStem(const std::string& stem) {
  // Counts trailing digits, looking at no more than three: "lobby-2" gives 2 and "07" gives 7,
  // while "lobby-123" or "100" has three digits and gives 0. "00" and any number past
  // PackMaxStages also give 0.
  size_t digits = 0;
  while (digits < stem.size() && digits < 3 && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits])))
    ++digits;
  if (digits == 0 || digits > 2) return 0;
  int n = std::stoi(stem.substr(stem.size() - digits));
  return n >= 1 && n <= PackMaxStages ? n : 0;
}

// What pack.ini names may hold: the title has room for about this many
// characters, and a name of kilobytes would only cost memory at every draw.
constexpr size_t kMaxPackNameBytes = 64;

// A value of pack.ini as the game shows it: one printable line, cut to
// the room there is.
std::string PackValue(const std::string& value) { return plat::Printable(value, kMaxPackNameBytes); }

// SHA-256 (FIPS 180-4) of a few bytes: the name of a pack's record file.
std::string Sha256Hex(const std::string& text) {
  static constexpr uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // Padding: a 0x80 byte, then zeros until the length is 56 mod 64, then the bit length as eight
  // big-endian bytes. This makes m a whole number of 64-byte blocks; an empty text gives one
  // block.
  std::string m = text;
  const uint64_t bits = uint64_t(text.size()) * 8;
  m += char(0x80);
  while (m.size() % 64 != 56) m += char(0);
  for (int i = 7; i >= 0; --i) m += char((bits >> (i * 8)) & 0xFF);
  auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t at = 0; at < m.size(); at += 64) {
    uint32_t w[64];
    // Each block's first 16 words are read big-endian and then expanded to 64.
    for (int i = 0; i < 16; ++i)
      w[i] = uint32_t(uint8_t(m[at + size_t(i) * 4])) << 24 | uint32_t(uint8_t(m[at + size_t(i) * 4 + 1])) << 16 |
             uint32_t(uint8_t(m[at + size_t(i) * 4 + 2])) << 8 | uint32_t(uint8_t(m[at + size_t(i) * 4 + 3]));
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
  }
  std::string hex;
  // Eight words at eight hex digits each give 64 lowercase hex characters.
  for (uint32_t v : h) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", v);
    hex += part;
  }
  return hex;
}

bool ReadPackIni(const fs::path& file, StagePack& pack, std::string& error) {
  const std::string shown = plat::Printable(file.string());
  std::vector<uint8_t> bytes;
  std::string why;
  if (!plat::ReadRegularFile(file.string(), bytes, kMaxPackIniBytes, &why)) {
    error = shown + ": cannot be read (" + why + ")";
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  return ParsePackIni(text, shown, pack, error);
}

}  // namespace

bool ParsePackIni(std::string text, const std::string& shown, StagePack& pack, std::string& error) {
  // The mark some editors put first.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    number += 1;
    // Everything from the first '#' on is a comment, so a value can never contain '#'.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = plat::Trim(line);
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    // Errors give the shown path and the 1-based line number in the raw text, blank and comment
    // lines counted.
    auto fail = [&](const std::string& what) {
      error = shown + ":" + std::to_string(number) + ": " + what;
      return false;
    };
    if (eq == std::string::npos) return fail("expected 'name = value'");
    const std::string name = plat::Trim(line.substr(0, eq)), value = plat::Trim(line.substr(eq + 1));
    // Names are compared exactly, case included; a repeated entry overwrites the earlier value.
    if (name == "name") {
      pack.Name = PackValue(value);
    } else if (name == "author") {
      pack.Author = PackValue(value);
    } else if (name.rfind("stage", 0) == 0 && name.size() > 5 && name.size() <= 7 &&
               name.find_first_not_of("0123456789", 5) == std::string::npos) {
      // Only "stage" plus one or two digits gets here, so "stage3" and "stage03" both give 3,
      // while "stage" or "stage123" falls through to unknown entry. n is checked against Files, so
      // Titles must already hold one slot per file.
      const int n = std::stoi(name.substr(5));
      if (n < 1 || size_t(n) > pack.Files.size())
        return fail("'" + name + "' names no stage of the pack (it has " + std::to_string(pack.Files.size()) + ")");
      pack.Titles[size_t(n) - 1] = PackValue(value);
    } else {
      return fail("unknown entry '" + plat::Printable(name, 40) + "' (name, author, stageN)");
    }
  }
  return true;
}

int StageNumberOfFile(const std::string& fileName) {
  const fs::path p(fileName);
  const std::string ext = p.extension().string();
  // The extension is compared exactly, so "01.TXT" is not a stage file.
  if (ext != ".txt" && ext != ".dat") return 0;
  return StageNumberOfStem(p.stem().string());
}

bool OpenStagePack(const std::string& folder, StagePack& pack, std::string& error) {
  // Reset so that nothing of an earlier pack survives.
  pack = StagePack();
  std::error_code ec;
  // One folder has one name however it is spelled ("dir", "dir/", "dir/.",
  // through a link): the pack's name and its record file go by it.
  const fs::path root = fs::canonical(fs::absolute(folder, ec), ec);
  if (ec || !fs::is_directory(root, ec)) {
    error = "'" + plat::Printable(folder) + "' is not a folder";
    return false;
  }
  pack.Folder = root.string();
  const std::string shown = plat::Printable(pack.Folder);
  // Stage number -> (text file, compiled file).
  std::map<int, std::pair<fs::path, fs::path>> found;
  std::error_code listing;
  for (fs::directory_iterator it(root, listing), end; !listing && it != end; it.increment(listing)) {
    const fs::path p = it->path();
    const int n = StageNumberOfFile(p.filename().string());
    if (n == 0) continue;
    // A link to nothing (or to itself) is not a stage, wherever the listing
    // puts it; its own error is not the listing's.
    std::error_code entry;
    // is_regular_file follows links, so a link to a stage file counts. A dangling link gives a
    // warning, and other non-files, such as a folder named "01.txt", are skipped silently.
    if (!it->is_regular_file(entry)) {
      if (it->is_symlink(entry))
        pack.Warnings.push_back(shown + ": " + plat::Printable(p.filename().string()) +
                                " is skipped: a link to no file (" +
                                std::string(entry ? entry.message() : "not a file") + ")");
      continue;
    }
    // Each number has one slot per form. Two files of the same form and number, such as "1.txt"
    // and "lobby-01.txt", are an error, while "01.txt" beside "01.dat" is allowed.
    fs::path& slot = p.extension() == ".txt" ? found[n].first : found[n].second;
    if (!slot.empty()) {
      error = shown + ": " + plat::Printable(slot.filename().string()) + " and " +
              plat::Printable(p.filename().string()) + " are both stage " + std::to_string(n);
      return false;
    }
    slot = p;
  }
  if (listing) {
    error = shown + ": cannot be read (" + listing.message() + ")";
    return false;
  }
  if (found.empty()) {
    error = shown + ": no stage in it (stage files are NN.txt or NN.dat, numbered from 1)";
    return false;
  }
  // The map is ordered by number, so a gap is reported at its first missing number: {1, 2, 4}
  // reports stage 3. Where both forms exist, the text is the one kept.
  int want = 1;
  for (const auto& [n, files] : found) {
    if (n != want) {
      error = shown + ": stage " + std::to_string(want) + " is missing (the stages are numbered from 1 on)";
      return false;
    }
    pack.Files.push_back((files.first.empty() ? files.second : files.first).string());
    want += 1;
  }
  // Titles start empty, one per file, so stageN can set any existing stage; the name defaults to
  // the folder's own name until pack.ini overrides it.
  pack.Titles.assign(pack.Files.size(), "");
  pack.Name = PackValue(root.filename().string());
  const fs::path ini = root / "pack.ini";
  // symlink_status sees the link itself: a link to nothing is a warning rather than a failure, a
  // missing pack.ini is fine, and anything else present must read and parse.
  const fs::file_type iniType = fs::symlink_status(ini, ec).type();
  if (iniType == fs::file_type::symlink && !fs::exists(ini, ec)) {
    pack.Warnings.push_back(shown + ": pack.ini is skipped: a link to no file");
  } else if (iniType != fs::file_type::not_found && !ReadPackIni(ini, pack, error)) {
    return false;
  }
  return true;
}

int32_t StagesInGame() { return ActivePack ? int32_t(ActivePack->Files.size()) : StageCount; }

std::string StageFileShown(int32_t number) {
  // Numbers outside the active pack fall back to the shipped file name.
  if (ActivePack && number >= 1 && size_t(number) <= ActivePack->Files.size())
    return plat::Printable(ActivePack->Files[size_t(number) - 1]);
  return plat::NativePath(StageFileName(number));
}

namespace {

// A stage's bytes as the game reads them: a compiled stage as it is, a text
// compiled.
bool CompileStageBytes(std::vector<uint8_t>& bytes, std::string& why) {
  // Bytes not recognised as text are taken as compiled and passed on unchanged; Decode checks them
  // later.
  if (!stagetool::LooksLikeText(bytes)) return true;
  stagetool::Stage stage;
  std::vector<std::string> errors;
  if (!stagetool::ParseText(std::string(bytes.begin(), bytes.end()), stage, errors)) {
    // Only the first of the parse errors is reported.
    why = errors.front();
    return false;
  }
  bytes = stagetool::Encode(stage);
  return true;
}

}  // namespace

bool CompileStageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::string cannot;
  if (!plat::ReadWholeFile(path, bytes, kMaxStageBytes, &cannot)) {
    why = "cannot be read (" + cannot + ")";
    return false;
  }
  return CompileStageBytes(bytes, why);
}

bool CompilePackStage(int32_t number, std::vector<uint8_t>& bytes, std::string& why) {
  if (!ActivePack || number < 1 || size_t(number) > ActivePack->Files.size()) {
    why = "the pack has no stage " + std::to_string(number);
    return false;
  }
  const size_t n = size_t(number) - 1;
  // An in-memory text, as a shared stage has, is used for numbers within Texts; beyond Texts the
  // file on disk is read.
  if (n >= ActivePack->Texts.size()) return CompileStageFile(ActivePack->Files[n], bytes, why);
  bytes.assign(ActivePack->Texts[n].begin(), ActivePack->Texts[n].end());
  return CompileStageBytes(bytes, why);
}

bool ReadGameStage(int32_t number, const std::string& dataFolder, std::vector<uint8_t>& bytes, std::string& why,
                   bool* cannotOpen) {
  if (cannotOpen) *cannotOpen = false;
  if (!ActivePack) {
    std::string path = plat::NativePath(StageFileName(number));
    // Without a pack, the shipped name is relative and is joined under dataFolder when one is
    // given. These bytes are returned without being decoded or checked.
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
  // The file check is skipped for stages held as in-memory text, whose Files entry names no real
  // file.
  if (size_t(number) > ActivePack->Texts.size() && !std::filesystem::is_regular_file(path, ec)) {
    if (cannotOpen) *cannotOpen = true;
    why = "cannot be opened";
    return false;
  }
  if (!CompilePackStage(number, bytes, why)) return false;
  stagetool::Stage stage;
  if (!stagetool::Decode(bytes, stage, &why)) return false;
  // The first error finding fails the read; warnings pass.
  for (const stagetool::Finding& f : stagetool::CheckStage(stage)) {
    if (f.level != stagetool::Finding::Error) continue;
    why = stagetool::FormatFinding(f).substr(7);  // without "error: "
    return false;
  }
  return true;
}

StageReadResult ReadPackStage(int32_t number, std::string* why) {
  // Cleared before reading, so it is also left empty when the read fails.
  ActorMap->Clear();
  std::vector<uint8_t> bytes;
  std::string reason;
  bool cannotOpen = false;
  if (!ReadGameStage(number, "", bytes, reason, &cannotOpen)) {
    if (why) *why = reason;
    // cannotOpen separates a missing stage or file (OpenFailed) from bytes that are present but
    // wrong (ReadFailed).
    return cannotOpen ? StageReadResult::OpenFailed : StageReadResult::ReadFailed;
  }
  plat::MemoryStream stream(std::move(bytes));
  return ReadStageStream(stream, why) ? StageReadResult::Ok : StageReadResult::ReadFailed;
}

std::string PackHighScorePath(const StagePack& pack) {
  const std::string folder = plat::DataFolder();
  if (folder.empty()) return "";
  // Keyed by the canonical folder OpenStagePack stored, so one folder gets one record file
  // whatever spelling opened it. The name uses the first 16 hex characters of the digest.
  const std::string path = folder + "/highscore-pack-" + Sha256Hex(pack.Folder).substr(0, 16);
  // Records were named by a CRC-32 of the folder once; such a record is
  // taken over by the first pack that names it, so that no score is lost.
  std::error_code ec;
  // The CRC-named file is renamed only when the new name does not exist yet and the old one is a
  // regular file. A failing rename is ignored, and the new path is returned either way.
  if (!fs::exists(path, ec)) {
    char old[40];
    std::snprintf(old, sizeof old, "/highscore-pack-%08x",
                  Crc32(reinterpret_cast<const uint8_t*>(pack.Folder.data()), pack.Folder.size()));
    if (fs::is_regular_file(folder + old, ec)) fs::rename(folder + old, path, ec);
  }
  return path;
}
