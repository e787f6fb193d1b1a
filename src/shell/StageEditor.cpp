#include "shell/StageEditor.h"

#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "shell/StagePack.h"

namespace {

namespace kind = ::KindCode;
using stagetool::Grid;

// A long session keeps this many steps back; the oldest go first.
constexpr size_t kUndoSteps = 1000;

bool InsideGrid(int column, int row) { return column >= 0 && row >= 0 && column < Grid && row < Grid; }

std::string WithExtension(const std::string& path, const char* ext) {
  return std::filesystem::path(path).replace_extension(ext).string();
}

}  // namespace

const std::vector<EditorTool>& EditorTools() {
  static const std::vector<EditorTool> tools = [] {
    std::vector<EditorTool> t;
    for (int i = 0; i < stagetool::FloorPictures; ++i)
      t.push_back({kind::Floor, uint8_t(i), KindGroup::Cell, "Floor " + std::to_string(i)});
    for (int i = 0; i < stagetool::ObstaclePictures; ++i)
      t.push_back({kind::Obstacle, uint8_t(i), KindGroup::Cell, "Obstacle " + std::to_string(i)});
    // The item numbers the game gives a meaning: paper order, cake look,
    // Tyaki number, score class.
    const struct {
      uint8_t kind;
      int count;
    } items[] = {{kind::Paper, 4}, {kind::Shortcake, 4}, {kind::Tyaki, 3}, {kind::Yunomi, 1}, {kind::ScoreItem, 4}};
    for (const auto& it : items)
      for (int i = 0; i < it.count; ++i)
        t.push_back({it.kind, uint8_t(i), KindGroup::Item,
                     std::string(stagetool::KindName(it.kind)) + (it.count > 1 ? " " + std::to_string(i) : "")});
    for (const KindRow& row : Kinds)
      if (row.Group == KindGroup::Player || row.Group == KindGroup::Enemy)
        t.push_back({row.Code, 0, row.Group, row.Name});
    return t;
  }();
  return tools;
}

stagetool::Stage StageEditor::EmptyStage() {
  stagetool::Stage s;
  const int last = Grid - 1;
  for (int r = 0; r < Grid; ++r) {
    for (int c = 0; c < Grid; ++c) {
      if (c > 0 && r > 0 && c < last && r < last) {
        s.Cells[r][c] = {0, kind::Floor};
        continue;
      }
      // A wall piece's picture is the mask of the walls it joins: 1 north,
      // 2 east, 4 south, 8 west; the ring joins its neighbours on the ring.
      int mask = 0;
      if ((c == 0 || c == last) && r > 0) mask |= 1;
      if ((r == 0 || r == last) && c < last) mask |= 2;
      if ((c == 0 || c == last) && r < last) mask |= 4;
      if ((r == 0 || r == last) && c > 0) mask |= 8;
      s.Cells[r][c] = {uint8_t(mask), kind::Obstacle};
    }
  }
  return s;
}

StageEditor::StageEditor() : stage_(EmptyStage()) { Recheck(); }

bool StageEditor::Open(const std::string& path, std::string& error) {
  std::error_code ec;
  stagetool::Stage opened = EmptyStage();
  if (std::filesystem::exists(path, ec)) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!CompileStageFile(path, bytes, why) || !stagetool::Decode(bytes, opened, &why)) {
      error = path + ": " + why;
      return false;
    }
    std::string text;
    if (!stagetool::FormatText(opened, text, &why)) {
      // What the text cannot hold, the editor cannot save either.
      error = path + ": " + why;
      return false;
    }
    Said = "opened " + path;
  } else {
    Said = "a new stage, to be saved as " + WithExtension(path, ".txt");
  }
  stage_ = opened;
  Path = WithExtension(path, ".txt");
  undo_.clear();
  redo_.clear();
  changed_ = false;
  Recheck();
  return true;
}

void StageEditor::NextTool(int step) {
  const int n = int(EditorTools().size());
  Tool = ((Tool + step) % n + n) % n;
}

int StageEditor::EnemyCount() const {
  int n = 0;
  for (const stagetool::ActorRecord& a : stage_.Actors) n += a.Kind != kind::OfficeLady;
  return n;
}

int StageEditor::ActorAt(int column, int row) const {
  for (size_t i = 0; i < stage_.Actors.size(); ++i)
    if (stage_.Actors[i].Column == column && stage_.Actors[i].Row == row) return int(i);
  return -1;
}

void StageEditor::Changing() {
  if (strokeOpen_ && strokeSaved_) return;
  strokeSaved_ = strokeOpen_;
  undo_.push_back(stage_);
  if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
  redo_.clear();
  changed_ = true;
}

bool StageEditor::Place(int column, int row) {
  if (!InsideGrid(column, row)) return false;
  const EditorTool& tool = EditorTools()[size_t(Tool)];
  switch (tool.Group) {
    case KindGroup::Cell: {
      const stagetool::Record want{tool.Index, tool.Kind};
      if (stage_.Cells[row][column] == want) return false;
      Changing();
      stage_.Cells[row][column] = want;
      break;
    }
    case KindGroup::Item: {
      const stagetool::Record want{tool.Index, tool.Kind};
      if (stage_.Items[row][column] == want) return false;
      Changing();
      stage_.Items[row][column] = want;
      break;
    }
    default: {
      const stagetool::ActorRecord want{0, tool.Kind, int8_t(column), int8_t(row), Facing};
      const int here = ActorAt(column, row);
      if (here >= 0 && stage_.Actors[size_t(here)] == want) return false;
      const bool replacesEnemy = here >= 0 && stage_.Actors[size_t(here)].Kind != kind::OfficeLady;
      if (tool.Group == KindGroup::Enemy && !replacesEnemy && EnemyCount() >= MaxEnemies) {
        Said = "a stage holds at most 16 enemies";
        return false;
      }
      Changing();
      if (here >= 0) stage_.Actors.erase(stage_.Actors.begin() + here);
      // There is one player: placing her moves her.
      if (tool.Group == KindGroup::Player)
        for (size_t i = 0; i < stage_.Actors.size(); ++i)
          if (stage_.Actors[i].Kind == kind::OfficeLady)
            stage_.Actors.erase(stage_.Actors.begin() + std::ptrdiff_t(i--));
      stage_.Actors.push_back(want);
      break;
    }
  }
  Recheck();
  return true;
}

bool StageEditor::Clear(int column, int row) {
  if (!InsideGrid(column, row)) return false;
  if (const int here = ActorAt(column, row); here >= 0) {
    Changing();
    stage_.Actors.erase(stage_.Actors.begin() + here);
  } else if (stage_.Items[row][column] != stagetool::Record{}) {
    Changing();
    stage_.Items[row][column] = {};
  } else if (stage_.Cells[row][column] != stagetool::Record{0, kind::Floor}) {
    Changing();
    stage_.Cells[row][column] = {0, kind::Floor};
  } else {
    return false;
  }
  Recheck();
  return true;
}

bool StageEditor::Undo() {
  if (undo_.empty()) return false;
  redo_.push_back(stage_);
  stage_ = undo_.back();
  undo_.pop_back();
  changed_ = true;
  Recheck();
  return true;
}

bool StageEditor::Redo() {
  if (redo_.empty()) return false;
  undo_.push_back(stage_);
  stage_ = redo_.back();
  redo_.pop_back();
  changed_ = true;
  Recheck();
  return true;
}

void StageEditor::Recheck() {
  findings_ = stagetool::CheckStage(stage_);
  errorAt_.clear();
  for (size_t i = 0; i < findings_.size(); ++i) {
    const stagetool::Finding& f = findings_[i];
    if (f.level == stagetool::Finding::Error && f.AtCell) errorAt_.emplace(std::make_pair(f.Column, f.Row), i);
  }
}

const stagetool::Finding* StageEditor::ErrorAt(int column, int row) const {
  const auto it = errorAt_.find({column, row});
  return it == errorAt_.end() ? nullptr : &findings_[it->second];
}

const stagetool::Finding* StageEditor::StageError() const {
  for (const stagetool::Finding& f : findings_)
    if (f.level == stagetool::Finding::Error && !f.AtCell) return &f;
  return nullptr;
}

bool StageEditor::Save(std::string& error) {
  if (Path.empty()) {
    error = "no file to save to";
    return false;
  }
  std::string text, why;
  if (!stagetool::FormatText(stage_, text, &why)) {
    error = why;
    return false;
  }
  const stagetool::Finding* broken = nullptr;
  for (const stagetool::Finding& f : findings_)
    if (f.level == stagetool::Finding::Error && !broken) broken = &f;
  if (broken) {
    // Lines above [cells] are notes: the draft reads back as it was drawn.
    text = "Draft, not compiled: " + stagetool::FormatFinding(*broken) + "\n" + text;
  }
  if (!plat::WriteFileAtomic(Path, text, error, true)) return false;
  if (broken) {
    Said = "saved as a draft (" + Path + "): it breaks a rule, so no compiled file";
  } else {
    const std::vector<uint8_t> bytes = Compiled();
    const std::string dat = WithExtension(Path, ".dat");
    if (!plat::WriteFileAtomic(dat, std::string(bytes.begin(), bytes.end()), error, true)) return false;
    Said = "saved " + Path + " and " + std::filesystem::path(dat).filename().string();
  }
  changed_ = false;
  return true;
}
