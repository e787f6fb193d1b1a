/*
 * Turns what --play-link names into a one-stage StagePack held in memory, makes a link from the
 * stage the editor shows, and writes a played shared stage into the player's stages folder.
 * OpenSharedStage reads a file only when the argument does not look like a link. It then takes the
 * content either as stage text, checked directly, or as a link decoded by OpenStageLink. The
 * result goes into pack.Texts, which the pack readers use before any file. The two
 * string-returning functions mark a failure with a leading "!" and the reason.
 */
#include "shell/SharedStage.h"

#include <system_error>
#include <vector>

#include "platform/Files.h"
#include "shell/EditorScreen.h"
#include "shell/MainUnit.h"
#include "shell/StageEditor.h"
#include "stage/StageLink.h"
#include "stage/StageSource.h"

const char* const SharedStageName = "A shared stage";

namespace {

// A link is what the page and a chat give; anything else names a file.
bool LooksLikeLink(const std::string& s) {
  // rfind from position 0 can only match at the start, so this is a starts-with test: a string
  // beginning with LinkPrefix minus its first character counts as a link, as does any string with
  // '#' or "://".
  return s.find('#') != std::string::npos || s.find("://") != std::string::npos ||
         s.rfind(stagetool::LinkPrefix + 1, 0) == 0;
}

}  // namespace

bool OpenSharedStage(const std::string& linkOrFile, StagePack& pack, std::string& why) {
  std::string link = linkOrFile;
  std::string shown = "the link";
  if (!LooksLikeLink(linkOrFile)) {
    std::vector<uint8_t> bytes;
    std::string cannot;
    // A file of a link is a line; a stage's text about a kilobyte.
    if (!plat::ReadWholeFile(linkOrFile, bytes, 64u << 10, &cannot)) {
      why = plat::Printable(linkOrFile) + " cannot be read (" + cannot + ")";
      return false;
    }
    shown = plat::Printable(linkOrFile);
    // The file's bytes become the link itself and are tested below exactly as a link given
    // directly.
    link.assign(bytes.begin(), bytes.end());
  }
  std::string text;
  if (stagetool::LooksLikeText(std::vector<uint8_t>(link.begin(), link.end()))) {
    // The stage's own text, as the editor saves it.
    if (!stagetool::CheckStageText(link, why)) {
      why = shown + ": " + why;
      return false;
    }
    text = link;
  } else if (!stagetool::OpenStageLink(link, text, why)) {
    why = shown + ": " + why;
    return false;
  }
  // pack is reset only after every check has passed, so on failure it keeps what it held.
  pack = StagePack{};
  pack.Name = SharedStageName;
  pack.Files = {"the shared stage"};
  pack.Titles = {SharedStageName};
  pack.Texts = {text};
  return true;
}

std::string EditorStageLink() {
  EditorScreen* editor = MainForm ? MainForm->Editor() : nullptr;
  if (!editor) return "!Open the stage editor first (Menu, then Stage editor): Share gives a link to its stage.";
  if (editor->Model.HasErrors()) {
    const auto& findings = editor->Model.Findings();
    // The first error in findings order is reported, with FormatFinding's first seven characters
    // ("error: ") cut off.
    for (const stagetool::Finding& f : findings)
      if (f.level == stagetool::Finding::Error)
        return "!The stage is not shared while it breaks a rule: " + stagetool::FormatFinding(f).substr(7);
  }
  std::string text, fragment, why;
  if (!stagetool::FormatText(editor->Model.Stage(), text, &why) || !stagetool::MakeStageLink(text, fragment, why))
    return "!The stage cannot be shared: " + why;
  return fragment;
}

std::string KeepSharedStage(const StagePack& pack) {
  if (pack.Texts.empty()) return "!No shared stage is being played.";
  const std::string folder = plat::DataFolder();
  std::string error;
  if (folder.empty()) return "!There is no folder for your stages.";
  const std::string path = StageEditor::NewStageFile(folder + "/stages", error);
  if (path.empty()) return "!The stage was not kept: " + error;
  // Only the first text is written, so a pack of several stages keeps just its first.
  if (!plat::WriteFileAtomic(path, pack.Texts.front(), error, true)) return "!The stage was not kept: " + error;
  return "Kept among your stages as " + plat::Printable(path) + ".";
}
