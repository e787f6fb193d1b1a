// yuzumaru-stage: the stage designer's tool.
//   yuzumaru-stage compile SOURCE.txt OUT.dat   text form -> stage file
//   yuzumaru-stage decompile IN.dat             stage file -> text form on stdout
//   yuzumaru-stage check FILE                   every rule, for a stage file or a text form
//   yuzumaru-stage legend                       what the characters of the text form stand for
//   yuzumaru-stage link FILE                    the "#stage=..." part of a link that shares it
// Exit status 0 when good, 1 when not, 2 on a usage error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "stage/StageCheck.h"
#include "stage/StageLink.h"
#include "stage/StageSource.h"

#ifdef YZ_STAGE_GAME_READER
#include "GameReader.h"
#endif

namespace {

using namespace stagetool;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Reads either form into a stage; on failure prints why.
bool Load(const std::string& path, Stage& stage, bool& wasText) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  wasText = LooksLikeText(bytes);
  if (wasText) {
    std::vector<std::string> errors;
    if (ParseText(std::string(bytes.begin(), bytes.end()), stage, errors)) return true;
    for (const std::string& e : errors) std::cerr << path << ": " << e << '\n';
    return false;
  }
  std::string why;
  if (Decode(bytes, stage, &why)) return true;
  std::cerr << path << ": error: " << why << '\n';
  return false;
}

int Compile(const std::string& source, const std::string& target) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(source, bytes)) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  Stage stage;
  std::vector<std::string> errors;
  if (!ParseText(std::string(bytes.begin(), bytes.end()), stage, errors)) {
    for (const std::string& e : errors) std::cerr << source << ": " << e << '\n';
    return 1;
  }
  if (!WriteFile(target, Encode(stage))) {
    std::cerr << target << ": cannot be written\n";
    return 1;
  }
  return 0;
}

int Decompile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    std::cerr << path << ": cannot be read\n";
    return 1;
  }
  Stage stage;
  std::string why, text;
  if (!Decode(bytes, stage, &why) || !FormatText(stage, text, &why)) {
    std::cerr << path << ": " << why << '\n';
    return 1;
  }
  std::cout << text;
  return std::cout ? 0 : 1;
}

int Check(const std::string& path) {
  Stage stage;
  bool wasText = false;
  if (!Load(path, stage, wasText)) return 1;
  std::vector<Finding> findings = CheckStage(stage);
#ifdef YZ_STAGE_GAME_READER
  std::string refusal;
  if (!GameReaderAccepts(Encode(stage), refusal))
    findings.push_back({Finding::Error, false, 0, 0, "the game's own reader refuses the file: " + refusal});
#endif
  int errors = 0, warnings = 0;
  for (const Finding& f : findings) {
    (f.level == Finding::Error ? errors : warnings) += 1;
    std::cout << path << ": " << FormatFinding(f) << '\n';
  }
  if (errors == 0) {
    std::cout << path << ": good";
    if (warnings) std::cout << " (" << warnings << (warnings == 1 ? " warning)" : " warnings)");
    std::cout << '\n';
    return 0;
  }
  std::cout << path << ": " << errors << (errors == 1 ? " error\n" : " errors\n");
  return 1;
}

// The link the page's Share gives for the same stage: its text as the
// editor writes it, packed.
int Link(const std::string& path) {
  Stage stage;
  bool wasText = false;
  if (!Load(path, stage, wasText)) return 1;
  std::string text, fragment, why;
  if (!FormatText(stage, text, &why) || !CheckStageText(text, why) || !MakeStageLink(text, fragment, why)) {
    std::cerr << path << ": " << why << '\n';
    return 1;
  }
  std::cout << fragment << '\n';
  return std::cout ? 0 : 1;
}

const char kUsage[] =
    "usage: yuzumaru-stage compile SOURCE.txt OUT.dat\n"
    "       yuzumaru-stage decompile IN.dat\n"
    "       yuzumaru-stage check FILE\n"
    "       yuzumaru-stage legend\n"
    "       yuzumaru-stage link FILE\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 3 && args[0] == "compile") return Compile(args[1], args[2]);
  if (args.size() == 2 && args[0] == "decompile") return Decompile(args[1]);
  if (args.size() == 2 && args[0] == "check") return Check(args[1]);
  if (args.size() == 2 && args[0] == "link") return Link(args[1]);
  if (args.size() == 1 && args[0] == "legend") {
    std::cout << stagetool::LegendText();
    return 0;
  }
  return Usage();
}
