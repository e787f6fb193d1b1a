/*
 * Keeps the stage being drawn together with everything derived from it. Every edit goes through
 * Changing, which snapshots the whole stage onto the undo list, and then through Recheck, which
 * rebuilds the findings and the per-cell error index, so findings always match stage_. Open and
 * Save bracket a session: both record the on-disk bytes of the text and compiled files through
 * NoteFiles, and Save compares against them to notice writes from elsewhere. A recovery file
 * beside the text holds unsaved changes; Open loads it over the stage as one undoable step, and
 * Save removes it.
 */
#include "shell/StageEditor.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "platform/Files.h"
#include "shell/StagePack.h"

namespace {

namespace kind = ::KindCode;
using stagetool::Grid;

// A long session keeps this many steps back; the oldest go first.
constexpr size_t kUndoSteps = 1000;

// Cells are Grid by Grid and indexed [row][column]; Place and Clear refuse anything outside before
// indexing.
bool InsideGrid(int column, int row) { return column >= 0 && row >= 0 && column < Grid && row < Grid; }

namespace fs = std::filesystem;

// replace_extension swaps only the last extension: "05.txt" gives "05.dat", and a path with no
// extension gets one added.
std::string WithExtension(const std::string& path, const char* ext) {
  return fs::path(path).replace_extension(ext).string();
}

std::string FileName(const std::string& path) { return plat::Printable(fs::path(path).filename().string()); }

constexpr const char* kRecoveryExt = ".recovery";

}  // namespace

const std::vector<EditorTool>& EditorTools() {
  // Built on first use and kept for the whole run; the order of the pushes is the palette order
  // that Tool indexes and NextTool steps through.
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
    // A kind with a single number shows its bare name ("Yunomi"); the others get the number
    // appended ("Paper 0" to "Paper 3").
    for (const auto& it : items)
      for (int i = 0; i < it.count; ++i)
        t.push_back({it.kind, uint8_t(i), KindGroup::Item,
                     std::string(stagetool::KindName(it.kind)) + (it.count > 1 ? " " + std::to_string(i) : "")});
    // Characters come from the Kinds table in its order, each with Index 0.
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
      // Example: corner (0,0) gets 2|4 = 6, east and south; top-edge cell (5,0) gets 2|8 = 10;
      // left-edge cell (0,5) gets 1|4 = 5.
      if ((c == 0 || c == last) && r > 0) mask |= 1;
      if ((r == 0 || r == last) && c < last) mask |= 2;
      if ((c == 0 || c == last) && r < last) mask |= 4;
      if ((r == 0 || r == last) && c > 0) mask |= 8;
      s.Cells[r][c] = {uint8_t(mask), kind::Obstacle};
    }
  }
  return s;
}

// Recheck runs once, so a fresh editor already has findings for the walled empty stage.
StageEditor::StageEditor() : stage_(EmptyStage()) { Recheck(); }

StageEditor::Seen StageEditor::Look(const std::string& path) {
  Seen seen;
  std::vector<uint8_t> bytes;
  std::error_code ec;
  // symlink_status makes a dangling link count as existing. A file that exists but cannot be read,
  // or is over 1 MiB, is seen as existing with empty bytes.
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return seen;
  seen.Exists = true;
  if (plat::ReadWholeFile(path, bytes, 1u << 20)) seen.Bytes.assign(bytes.begin(), bytes.end());
  return seen;
}

void StageEditor::NoteFiles() {
  seenText_ = Look(Path);
  seenDat_ = Look(WithExtension(Path, ".dat"));
}

bool StageEditor::Open(const std::string& path, std::string& error) {
  std::error_code ec;
  // Everything is built in locals; stage_, Path and the rest are assigned only after all reads
  // succeed, so a failed Open leaves the editor as it was.
  stagetool::Stage opened = EmptyStage();
  const std::string textPath = WithExtension(path, ".txt");
  std::string from = path;
  // A text not there: the compiled stage beside it is the stage, and a new
  // one must not take its place.
  if (!fs::exists(from, ec) && fs::path(path).extension() == ".txt" && fs::exists(WithExtension(path, ".dat"), ec))
    from = WithExtension(path, ".dat");
  std::string notes;
  if (fs::exists(from, ec)) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!CompileStageFile(from, bytes, why) || !stagetool::Decode(bytes, opened, &why)) {
      error = plat::Printable(from) + ": " + why;
      return false;
    }
    std::string text;
    if (!stagetool::FormatText(opened, text, &why)) {
      // What the text cannot hold, the editor cannot save either.
      error = plat::Printable(from) + ": " + why;
      return false;
    }
    std::vector<uint8_t> written;
    // Notes come from the .txt even when the .dat was opened; a missing or non-text file leaves
    // them empty.
    if (plat::ReadWholeFile(textPath, written, 1u << 20) && stagetool::LooksLikeText(written))
      notes = stagetool::TextNotes(std::string(written.begin(), written.end()));
    Said = "opened " + plat::Printable(from);
  } else {
    Said = "a new stage, to be saved as " + plat::Printable(textPath);
  }
  stage_ = opened;
  Path = textPath;
  notes_ = notes;
  // Opening clears the history, so undo never reaches an earlier file's stage.
  undo_.clear();
  redo_.clear();
  changed_ = false;
  overwriteAsked_ = false;
  NoteFiles();
  // What the last session could not save, over what the file holds.
  const std::string recovery = RecoveryPath();
  std::vector<uint8_t> kept;
  // This runs after NoteFiles, so the recorded state is that of the stage files, not of the
  // recovery file. The opened stage goes onto undo so U returns to it, and changed_ stays true so
  // the recovered work is not dropped unsaved. A recovery file that does not parse is only
  // mentioned, never deleted.
  if (fs::exists(recovery, ec) && plat::ReadWholeFile(recovery, kept, 1u << 20)) {
    const std::string text(kept.begin(), kept.end());
    stagetool::Stage recovered;
    std::vector<std::string> errors;
    if (stagetool::ParseText(text, recovered, errors)) {
      undo_.push_back(stage_);
      stage_ = recovered;
      notes_ = stagetool::TextNotes(text);
      changed_ = true;
      Said = "changes not saved last time are back (" + FileName(recovery) + "): S saves them, U takes them back";
    } else {
      Said += "; " + FileName(recovery) + " is no stage and is left alone";
    }
  }
  Recheck();
  return true;
}

std::string StageEditor::NewStageFile(const std::string& folder, std::string& error) {
  std::set<int> taken;
  std::map<int, std::string> recovered;  // number -> the stage file a recovery file is for
  std::error_code ec;
  // A listing error simply ends the scan, so a missing or unreadable folder yields the lowest free
  // number, "01.txt".
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (const int n = StageNumberOfFile(name)) taken.insert(n);
    const size_t ext = std::char_traits<char>::length(kRecoveryExt);
    // Example: "lobby-4.txt.recovery" strips to "lobby-4.txt" and records number 4 under that
    // name; a recovery file named after a .dat is not recorded.
    if (name.size() > ext && name.compare(name.size() - ext, ext, kRecoveryExt) == 0) {
      name.erase(name.size() - ext);
      if (const int n = StageNumberOfFile(name); n && fs::path(name).extension() == ".txt") recovered[n] = name;
    }
  }
  // The map is ordered, so the lowest recovered number with no stage file wins, and the new stage
  // gets exactly the name its recovery file belongs to, so Open finds that file.
  for (const auto& [n, name] : recovered)
    if (!taken.count(n)) return (fs::path(folder) / name).string();
  // Example: with 01.txt and 02.dat and no recovery file, 03.txt is chosen; 02 counts as taken
  // even though only its compiled form exists.
  for (int n = 1; n <= PackMaxStages; ++n) {
    if (taken.count(n) || recovered.count(n)) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", n);
    return (fs::path(folder) / name).string();
  }
  error = plat::Printable(folder) + " holds 99 stages";
  return "";
}

bool StageEditor::KeepRecovery(std::string& error) const {
  // An unchanged or unnamed stage has nothing to keep, and that counts as success.
  if (!changed_ || Path.empty()) return true;
  std::string text, why;
  if (!stagetool::FormatText(stage_, text, &why)) {
    error = why;
    return false;
  }
  // The notes are written too, so Open restores them through TextNotes; the path goes through
  // BehindLinks, as Save's writes do.
  return plat::WriteFileAtomic(plat::BehindLinks(RecoveryPath()), stagetool::WithNotes(text, notes_), error, true);
}

void StageEditor::DropRecovery() const {
  std::error_code ec;
  // Removal errors go into ec and are ignored, so a missing file is no failure.
  if (!Path.empty()) fs::remove(RecoveryPath(), ec);
}

void StageEditor::NextTool(int step) {
  const int n = int(EditorTools().size());
  // The double modulo keeps the result in [0, n) for negative steps: from 0 with step -1 it gives
  // n-1.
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
  // Inside a stroke only the first change takes a snapshot, because strokeSaved_ becomes true then
  // and later changes of the drag return here. Outside a stroke strokeSaved_ stays false, so each
  // change takes its own snapshot. Every new change drops the redo list, and beyond kUndoSteps the
  // oldest snapshot goes.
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
      // Returning before Changing keeps a click on a cell that already holds the tool from adding
      // an undo step.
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
      // Replacing an enemy keeps the enemy count unchanged, so it is allowed even at MaxEnemies.
      // Placing an enemy on an empty cell or over the player is refused at that limit.
      const bool replacesEnemy = here >= 0 && stage_.Actors[size_t(here)].Kind != kind::OfficeLady;
      if (tool.Group == KindGroup::Enemy && !replacesEnemy && EnemyCount() >= MaxEnemies) {
        Said = "a stage holds at most " + std::to_string(MaxEnemies) + " enemies";
        return false;
      }
      Changing();
      // Any actor already on the cell is removed first, so a cell holds at most one actor.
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
  // Clear takes one layer per call, top first: a second Clear on the same cell takes the next
  // layer, and a floor-0 cell with nothing on it reports no change.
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
  // The current stage moves to the other list, so Undo and Redo invert each other. changed_ is set
  // even when this returns to the saved stage.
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
    // emplace never replaces an existing key, so with several errors on one cell the index keeps
    // the first in findings order, which is what ErrorAt returns.
    if (f.level == stagetool::Finding::Error && f.AtCell) errorAt_.emplace(std::make_pair(f.Column, f.Row), i);
  }
}

const stagetool::Finding* StageEditor::ErrorAt(int column, int row) const {
  const auto it = errorAt_.find({column, row});
  // The pointer points into findings_ and stays valid only until the next Recheck.
  return it == errorAt_.end() ? nullptr : &findings_[it->second];
}

const stagetool::Finding* StageEditor::StageError() const {
  for (const stagetool::Finding& f : findings_)
    if (f.level == stagetool::Finding::Error && !f.AtCell) return &f;
  return nullptr;
}

bool StageEditor::Save(std::string& error) {
  if (Path.empty()) {
    error = "not saved: no file to save to";
    return false;
  }
  std::string text, why;
  if (!stagetool::FormatText(stage_, text, &why)) {
    error = "not saved: " + why;
    return false;
  }
  text = stagetool::WithNotes(text, notes_);
  const stagetool::Finding* broken = nullptr;
  for (const stagetool::Finding& f : findings_)
    if (f.level == stagetool::Finding::Error && !broken) broken = &f;
  if (broken) {
    // Lines above [cells] are notes: the draft reads back as it was drawn.
    text = stagetool::DraftNote + stagetool::FormatFinding(*broken) + "\n" + text;
  }
  const std::string dat = WithExtension(Path, ".dat");
  // Another editor (or anything else) wrote the stage since this one read
  // it: its work would be lost without a word.
  if (!overwriteAsked_ && (Look(Path) != seenText_ || Look(dat) != seenDat_)) {
    overwriteAsked_ = true;
    error = "not saved: " + FileName(Path) + " was changed elsewhere since it was opened here; S again overwrites it";
    return false;
  }
  // The text is written first; if that fails, nothing else is touched and the session stays
  // changed.
  if (!plat::WriteFileAtomic(plat::BehindLinks(Path), text, why, true)) {
    error = "not saved: " + plat::Printable(why);
    return false;
  }
  bool whole = true;
  if (broken) {
    Said = "saved as a draft (" + plat::Printable(Path) + "): it breaks a rule, so no compiled file";
  } else {
    // Only a stage with no error gets a compiled file; a draft leaves any existing .dat untouched.
    const std::vector<uint8_t> bytes = Compiled();
    if (plat::WriteFileAtomic(plat::BehindLinks(dat), std::string(bytes.begin(), bytes.end()), why, true)) {
      Said = "saved " + plat::Printable(Path) + " and " + FileName(dat);
    } else {
      // The text is saved and is what a pack plays where both forms are;
      // the compiled file is what it was.
      whole = false;
      std::error_code ec;
      error = "saved " + FileName(Path) + " only: " + FileName(dat) + " is not written (" + plat::Printable(why) + ")" +
              (fs::exists(dat, ec) ? " and holds the stage as it was" : "");
      Said = error;
    }
  }
  // Reached even when only the text was written: the stage counts as saved, both files are noted
  // again so the next conflict check sees this save, and the recovery file goes, while the return
  // value still reports false.
  changed_ = false;
  overwriteAsked_ = false;
  NoteFiles();
  DropRecovery();
  return whole;
}
