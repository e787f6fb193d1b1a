// The stage editor's model: the stage being drawn, the palette of what can be
// put on a cell, undo and redo, the checker's findings kept up to date with
// every change, and saving. No drawing and no input here: the editor screen
// (EditorScreen.cpp) turns clicks and keys into these calls, so everything
// below is tested without a window.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Kinds.h"
#include "stage/StageCheck.h"
#include "stage/StageSource.h"

// One entry of the palette: a cell chip, an item or a character.
struct EditorTool {
  uint8_t Kind = 0;
  uint8_t Index = 0;  // picture of a cell, number of an item; 0 for a character
  KindGroup Group = KindGroup::Cell;
  std::string Name;  // "Floor 3", "Tyaki 1", "GhostMan"
};

// Every tool in palette order: the 8 floors, the 48 obstacles, the items,
// then the player and the enemies.
const std::vector<EditorTool>& EditorTools();

class StageEditor {
 public:
  // A new stage: an empty floor walled in by a ring of joined walls.
  StageEditor();
  static stagetool::Stage EmptyStage();

  // Opens a stage text or compiled stage; a file that does not exist gives
  // a new stage that will be saved there (a text not there opens the
  // compiled file beside it). False (the stage unchanged) with why for a
  // file that is not a stage. Changes kept in the stage's recovery file
  // (KeepRecovery) are opened over it as one step that U takes back.
  bool Open(const std::string& path, std::string& error);

  // Where a new stage of the player's stages folder goes: NN.txt with the
  // first number no file of the pack's naming holds ("01.dat", "lobby-2.txt"),
  // so that saving it shadows nothing and the folder still opens as a pack;
  // a number whose new stage was left in a recovery file comes first. ""
  // with why when all 99 are taken.
  static std::string NewStageFile(const std::string& folder, std::string& error);

  // The file beside the stage that keeps changes not saved when the game is
  // ended (SIGTERM, the system shutting down): "<stage>.txt.recovery".
  std::string RecoveryPath() const { return Path.empty() ? "" : Path + ".recovery"; }
  // Writes the stage as it is into the recovery file; true when there was
  // nothing to keep or it was kept.
  bool KeepRecovery(std::string& error) const;
  // The player left without saving: the recovery file goes too.
  void DropRecovery() const;

  const stagetool::Stage& Stage() const { return stage_; }
  // Where S saves the text ("" until a place is given); the compiled file
  // goes beside it with ".dat".
  std::string Path;

  int Tool = 0;             // index into EditorTools()
  uint8_t Facing = 1;       // of the characters placed next (an Angle: down)
  std::string Said;         // the editor's last word for the strip ("saved ...")
  void NextTool(int step);  // through the palette, wrapping
  void TurnFacing() { Facing = uint8_t((Facing + 1) % 4); }

  // What the mouse and the keys do to one cell. Place puts the tool there;
  // Clear takes away the character, else the item, else makes the cell a
  // plain floor. False when nothing changed (or it may not: a 17th enemy,
  // a place off the grid), with the reason in Said where there is one.
  // Changes between BeginStroke and EndStroke (a drag) undo as one.
  bool Place(int column, int row);
  bool Clear(int column, int row);
  void BeginStroke() { strokeOpen_ = true, strokeSaved_ = false; }
  void EndStroke() { strokeOpen_ = false; }

  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Changed since it was opened or last saved.
  bool Changed() const { return changed_; }

  // The checker's findings for the stage as it is now.
  const std::vector<stagetool::Finding>& Findings() const { return findings_; }
  bool HasErrors() const { return stagetool::HasErrors(findings_); }
  // The first error at a cell, or null: the cells the screen marks.
  const stagetool::Finding* ErrorAt(int column, int row) const;
  // The first error about no one cell (a Tyaki missing, no player), or null.
  const stagetool::Finding* StageError() const;

  // Writes the text and the compiled file beside it, each replaced in one
  // step; a file that is a link is written through it (its target is
  // replaced). The notes above [cells] are kept. A stage that breaks a rule
  // is saved as a draft: the text only, with a note on top, and no compiled
  // file. A file changed by someone else since it was opened or saved here
  // is not overwritten until Save is asked again. False with a message for
  // the strip ("not saved: ...", or what was written when only the text
  // was); Said says what was done when it is saved.
  bool Save(std::string& error);
  // The bytes the game reads.
  std::vector<uint8_t> Compiled() const { return stagetool::Encode(stage_); }

 private:
  void Changing();  // keeps the stage as it was for undo, once a stroke
  void Recheck();
  int EnemyCount() const;
  int ActorAt(int column, int row) const;  // index in Actors, or -1

  stagetool::Stage stage_;
  std::vector<stagetool::Stage> undo_, redo_;
  bool strokeOpen_ = false, strokeSaved_ = false;
  bool changed_ = false;
  // The two files as this editor last read or wrote them, to tell when
  // another program (another editor) has written them since.
  struct Seen {
    bool Exists = false;
    std::string Bytes;
    bool operator==(const Seen&) const = default;
  };
  static Seen Look(const std::string& path);
  void NoteFiles();
  Seen seenText_, seenDat_;
  bool overwriteAsked_ = false;
  std::string notes_;  // the lines above [cells]
  std::vector<stagetool::Finding> findings_;
  std::map<std::pair<int, int>, size_t> errorAt_;  // (column, row) -> first error in findings_
};
