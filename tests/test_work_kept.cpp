// The editor keeps the player's work: a new stage takes no number a file of
// the folder holds, two editors on one file do not overwrite each other
// unasked, a linked stage is written where it lives, a save cut short says
// what it wrote, the notes above [cells] stay, and changes not saved are
// asked about on the close box and kept in a recovery file when the game is
// ended without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "shell/EditorScreen.h"
#include "shell/MainUnit.h"
#include "shell/StagePack.h"
#include "stage/StageSource.h"
#include "support/ShellFixture.h"
#include "support/ShippedFiles.h"
#include "support/TestWorld.h"
#ifndef _WIN32
#include "support/SmallDisk.h"
#endif

using namespace yztest;
namespace fs = std::filesystem;

namespace {

// Parses under an expectation rather than an assertion, so a bad text still yields the bytes of
// whatever was parsed. The comparison then fails, not the helper.
std::vector<uint8_t> BytesOfText(const std::string& text) {
  stagetool::Stage stage;
  std::vector<std::string> errors;
  EXPECT_TRUE(stagetool::ParseText(text, stage, errors)) << (errors.empty() ? "" : errors.front());
  return stagetool::Encode(stage);
}

// A change the checker lets pass: a floor picture.
void Retile(StageEditor& m, int column, int picture) {
  // Picks the tool named for the floor picture. If no tool has that name, Tool stays as it was.
  for (size_t i = 0; i < EditorTools().size(); ++i)
    if (EditorTools()[i].Name == "Floor " + std::to_string(picture)) m.Tool = int(i);
  // Paints row 8 of the given column and requires the editor to accept the change.
  ASSERT_TRUE(m.Place(column, 8));
}

class WorkKept : public ::testing::Test {
 protected:
  // Each test gets a fresh folder, removed afterwards, so no file carries over from one test to
  // the next.
  void SetUp() override { dir_ = MakeTemporaryFolder("yz-kept-"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

struct NumberCase {
  const char* name;
  std::vector<std::string> files;
  std::string chosen;
};

// Lets the test framework print a case by its name.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NewStageNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NewStageNumbers, ANewStageNeverTakesAUsedNumber) {
  const NumberCase& c = GetParam();
  const fs::path folder = MakeTemporaryFolder("yz-new-");
  // Every listed file gets the same checked stage text, so only the names decide the number.
  for (const std::string& f : c.files) PutFile(folder / f, CheckedStageText());
  std::string error;
  // In these cases, a .txt or .dat name ending in a number takes that number, and other kinds of
  // file take none. A recovery file takes its number only when its stage file is absent.
  const std::string path = StageEditor::NewStageFile(folder.string(), error);
  EXPECT_EQ(fs::path(path), folder / c.chosen) << error;
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, NewStageNumbers,
    ::testing::Values(
        NumberCase{"an_empty_folder", {}, "01.txt"}, NumberCase{"a_compiled_stage_only", {"01.dat"}, "02.txt"},
        NumberCase{"a_stage_by_another_name", {"lobby-1.txt"}, "02.txt"},
        NumberCase{"a_gap_is_filled", {"01.txt", "02.dat", "lobby-4.txt", "notes.txt", "3.png", "pack.ini"}, "03.txt"},
        NumberCase{"a_new_stage_left_in_a_recovery_file_first", {"01.txt", "02.txt.recovery"}, "02.txt"},
        NumberCase{"a_recovery_file_of_a_saved_stage_takes_nothing", {"01.txt", "01.txt.recovery"}, "02.txt"}));

TEST(NewStageNumbersFull, AFullFolderSaysSo) {
  const fs::path folder = MakeTemporaryFolder("yz-new-");
  // Compiled stages take every number from 1 to 99, so the answer is an empty path and an error
  // naming 99.
  for (int n = 1; n <= 99; ++n) PutFile(folder / (std::to_string(n) + ".dat"), "");
  std::string error;
  EXPECT_EQ(StageEditor::NewStageFile(folder.string(), error), "");
  EXPECT_NE(error.find("holds 99 stages"), std::string::npos) << error;
  fs::remove_all(folder);
}

TEST_F(WorkKept, ATextNotThereOpensTheCompiledStageBesideIt) {
  // Only the compiled stage exists, so asking for the text beside it opens the .dat.
  PutFile(dir_ / "01.dat", CheckedStage());
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open(At("01.txt"), error)) << error;
  EXPECT_EQ(stagetool::Encode(m.Stage()), CheckedStage());
  EXPECT_NE(m.Said.find("opened"), std::string::npos) << m.Said;
}

TEST_F(WorkKept, TwoEditorsOnOneFileAskBeforeOverwriting) {
  PutFile(dir_ / "one.txt", CheckedStageText());
  StageEditor a, b;
  std::string error;
  ASSERT_TRUE(a.Open(At("one.txt"), error)) << error;
  // Both editors read the same file before either one saves.
  ASSERT_TRUE(b.Open(At("one.txt"), error)) << error;
  Retile(a, 4, 1);
  ASSERT_TRUE(a.Save(error)) << error;
  const std::string afterA = ReadText(At("one.txt"));
  Retile(b, 9, 2);
  // b's first save after a's save is refused and leaves a's file as it was. The refusal says that
  // a second S overwrites.
  EXPECT_FALSE(b.Save(error));
  EXPECT_NE(error.find("changed elsewhere"), std::string::npos) << error;
  EXPECT_NE(error.find("S again overwrites"), std::string::npos) << error;
  EXPECT_EQ(ReadText(At("one.txt")), afterA) << "the first editor's work stays until asked";
  EXPECT_TRUE(b.Changed());
  // Asked again: overwritten, as the player said.
  ASSERT_TRUE(b.Save(error)) << error;
  EXPECT_EQ(BytesOfText(ReadText(At("one.txt"))), stagetool::Encode(b.Stage()));
  // Its own saves do not count as someone else's.
  Retile(b, 10, 3);
  // After its own save, b's next save goes through without asking.
  EXPECT_TRUE(b.Save(error)) << error;
  // Nor does a file made by another editor where there was none.
  StageEditor c, d;
  ASSERT_TRUE(c.Open(At("two.txt"), error)) << error;
  ASSERT_TRUE(d.Open(At("two.txt"), error)) << error;
  ASSERT_TRUE(c.Save(error)) << error;
  // d opened two.txt while it did not exist, so c creating the file counts as a change elsewhere
  // and d is refused.
  EXPECT_FALSE(d.Save(error));
}

#ifndef _WIN32
TEST_F(WorkKept, ALinkedStageIsWrittenThroughTheLink) {
  fs::create_directories(dir_ / "shared");
  fs::create_directories(dir_ / "pack");
  PutFile(dir_ / "shared" / "lobby.txt", CheckedStageText());
  // A relative link from pack/01.txt to shared/lobby.txt.
  fs::create_symlink("../shared/lobby.txt", dir_ / "pack" / "01.txt");
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open((dir_ / "pack" / "01.txt").string(), error)) << error;
  Retile(m, 4, 5);
  ASSERT_TRUE(m.Save(error)) << error;
  // The save writes the shared file and leaves the link a link.
  EXPECT_TRUE(fs::is_symlink(dir_ / "pack" / "01.txt"));
  EXPECT_EQ(BytesOfText(ReadText((dir_ / "shared" / "lobby.txt").string())), stagetool::Encode(m.Stage()));
  // No temporary file is left beside either.
  for (const fs::path& d : {dir_ / "shared", dir_ / "pack"})
    for (const fs::directory_entry& e : fs::directory_iterator(d))
      EXPECT_EQ(e.path().filename().string().find(".new"), std::string::npos) << e.path();
}
#endif

TEST_F(WorkKept, ASaveCutShortSaysWhatWasWritten) {
  PutFile(dir_ / "one.txt", CheckedStageText());
  // The compiled file cannot be replaced: a folder stands in its place.
  fs::create_directories(dir_ / "one.dat");
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open(At("one.txt"), error)) << error;
  Retile(m, 4, 1);
  EXPECT_FALSE(m.Save(error));
  // rfind at position 0 tests that the message starts with this text; the reason follows inside
  // the bracket.
  EXPECT_EQ(error.rfind("saved one.txt only: one.dat is not written (", 0), 0u) << error;
  EXPECT_EQ(m.Said, error);
  EXPECT_EQ(BytesOfText(ReadText(At("one.txt"))), stagetool::Encode(m.Stage())) << "the text holds the change";
  // The text was written, so the editor counts the stage as saved even though the compiled file
  // was not.
  EXPECT_FALSE(m.Changed());
}

#ifndef _WIN32
TEST(WorkKeptOnDisk, AFullDiskSavesNothingAndSaysSo) {
  SmallDisk disk;
  // Needs a small mounted disk; without one the test is skipped.
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small disk needs root";
  const std::string path = disk.Path() + "/one.txt";
  PutFile(path, CheckedStageText());
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open(path, error)) << error;
  Retile(m, 4, 1);
  // A first save, while there is room, creates both files, giving something to compare against
  // later.
  ASSERT_TRUE(m.Save(error)) << error;
  const std::string before = ReadText(path), dat = ReadText(disk.Path() + "/one.dat");
  Retile(m, 5, 2);
  // Filling the disk makes the next save fail. Both files must stay as they were, and the change
  // stays unsaved.
  ASSERT_TRUE(disk.Fill());
  EXPECT_FALSE(m.Save(error));
  EXPECT_EQ(error.rfind("not saved: ", 0), 0u) << error;
  EXPECT_TRUE(m.Changed());
  EXPECT_EQ(ReadText(path), before);
  EXPECT_EQ(ReadText(disk.Path() + "/one.dat"), dat);
}
#endif

TEST_F(WorkKept, NotesAboveTheCellsAreKeptAsDraftAndAsStage) {
  const std::string text = CheckedStageText();
  const size_t firstEnd = text.find('\n') + 1;
  // The notes go in after the first line, above [cells].
  const std::string notes = "Author: Someone\nLicence: CC BY 4.0\n";
  PutFile(dir_ / "one.txt", text.substr(0, firstEnd) + notes + text.substr(firstEnd));
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open(At("one.txt"), error)) << error;
  Retile(m, 4, 1);
  ASSERT_TRUE(m.Save(error)) << error;
  EXPECT_NE(ReadText(At("one.txt")).find(notes), std::string::npos) << ReadText(At("one.txt"));
  // A draft (no player) keeps them too, and saving it twice adds no second
  // draft note.
  m.Clear(3, 3);
  // Clearing this square leaves the stage with errors, so the save that follows is a draft.
  ASSERT_TRUE(m.HasErrors());
  ASSERT_TRUE(m.Save(error)) << error;
  StageEditor again;
  ASSERT_TRUE(again.Open(At("one.txt"), error)) << error;
  Retile(again, 6, 2);
  ASSERT_TRUE(again.Save(error)) << error;
  const std::string saved = ReadText(At("one.txt"));
  EXPECT_NE(saved.find(notes), std::string::npos) << saved;
  // Searching from position 1 skips a draft note at the very start, so any second copy would be
  // found.
  EXPECT_EQ(saved.find(stagetool::DraftNote, 1), std::string::npos) << saved;
  // TextNotes gives back exactly the notes that were added.
  EXPECT_EQ(stagetool::TextNotes(saved), notes);
}

TEST_F(WorkKept, ARecoveryFileIsOfferedAtTheNextOpeningAndGoesWhenSaved) {
  PutFile(dir_ / "one.txt", CheckedStageText());
  StageEditor m;
  std::string error;
  ASSERT_TRUE(m.Open(At("one.txt"), error)) << error;
  Retile(m, 4, 1);
  // The recovery file is written beside the stage as one.txt.recovery.
  ASSERT_TRUE(m.KeepRecovery(error)) << error;
  ASSERT_TRUE(fs::exists(dir_ / "one.txt.recovery"));
  EXPECT_EQ(ReadText(At("one.txt")), CheckedStageText()) << "the stage itself is untouched";
  StageEditor next;
  ASSERT_TRUE(next.Open(At("one.txt"), error)) << error;
  // Opening the stage again takes up the recovered changes, still marked as unsaved.
  EXPECT_EQ(stagetool::Encode(next.Stage()), stagetool::Encode(m.Stage()));
  EXPECT_TRUE(next.Changed());
  EXPECT_NE(next.Said.find("U takes them back"), std::string::npos) << next.Said;
  // Undo goes back to the stage as saved on disk, and Redo brings the recovered change back.
  ASSERT_TRUE(next.Undo());
  EXPECT_EQ(stagetool::Encode(next.Stage()), CheckedStage());
  ASSERT_TRUE(next.Redo());
  ASSERT_TRUE(next.Save(error)) << error;
  // A real save removes the recovery file.
  EXPECT_FALSE(fs::exists(dir_ / "one.txt.recovery"));
}

// The time the fixture advances between inputs, so each input takes effect.
constexpr int kStep = 40;

class WorkKeptScreen : public ::testing::Test {
 protected:
  void Changed(const std::string& path) {
    std::string error;
    ASSERT_TRUE(f_.Form->ShowEditor(path, error)) << error;
    f_.Advance(kStep);
    f_.Form->Editor()->Model.Tool = 1;  // Floor 1 on the floor
    // The click lands at x 144, y 204, the middle of column 4, row 8 for squares 32 by 24 pixels.
    f_.Backend.Click(plat::MouseLeft, 4 * 32 + 16, 8 * 24 + 12);
    f_.Advance(kStep);
    // Every screen test below starts from an editor with an unsaved change.
    ASSERT_TRUE(f_.Form->Editor()->Model.Changed());
  }
  ShellFixture f_;
};

TEST_F(WorkKeptScreen, TheCloseBoxAsksOnceWhenThereAreChanges) {
  f_.Start();
  const std::string path = f_.Folder + "/closed.txt";
  Changed(path);
  // The first press of the close box only warns.
  f_.Form->Window.CloseBox();
  EXPECT_FALSE(f_.Form->Window.Closed());
  EXPECT_NE(f_.Form->Editor()->Model.Said.find("closing again leaves without saving"), std::string::npos)
      << f_.Form->Editor()->Model.Said;
  f_.Form->Window.CloseBox();
  EXPECT_TRUE(f_.Form->Window.Closed());
  EXPECT_FALSE(fs::exists(path)) << "nothing is saved unasked";
  EXPECT_FALSE(fs::exists(path + ".recovery")) << "leaving without saving was the answer";
}

TEST_F(WorkKeptScreen, TheCloseBoxDuringATestPlayComesBackToTheEditorToAsk) {
  f_.Start();
  const std::string path = f_.Folder + "/played.txt";
  PutFile(path, CheckedStageText());
  Changed(path);
  // Pressing and releasing T starts a test play of the changed stage.
  f_.Press('T');
  f_.Advance(kStep);
  f_.Release('T');
  f_.Advance(kStep);
  ASSERT_TRUE(f_.Form->Editor()->TestPlaying);
  // The close box during a test play ends it and goes back to the editor with the same warning.
  f_.Form->Window.CloseBox();
  EXPECT_FALSE(f_.Form->Window.Closed());
  EXPECT_FALSE(f_.Form->Editor()->TestPlaying);
  EXPECT_EQ(int(f_.Form->Mode), int(ModeEditor));
  EXPECT_NE(f_.Form->Editor()->Model.Said.find("closing again"), std::string::npos);
  // After more time has passed, a second press still closes the window, since the warning stands.
  f_.Advance(200);
  f_.Form->Window.CloseBox();
  EXPECT_TRUE(f_.Form->Window.Closed());
}

TEST_F(WorkKeptScreen, EndedWithoutTheCloseBoxTheChangesAreKeptForTheNextOpening) {
  f_.Start();
  const std::string path = f_.Folder + "/ended.txt";
  Changed(path);
  const std::vector<uint8_t> drawn = f_.Form->Editor()->Model.Compiled();
  // What a SIGTERM comes to: the window closes without asking.
  f_.Form->Window.Close();
  // Closing without asking saves no stage, but it writes the recovery file beside it.
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(fs::exists(path + ".recovery"));
  StageEditor next;
  std::string error;
  ASSERT_TRUE(next.Open(path, error)) << error;
  // The next editor to open that path gets the drawn stage back from the recovery file.
  EXPECT_EQ(next.Compiled(), drawn);
}

TEST_F(WorkKeptScreen, TheCloseBoxDoesNotAskWithoutChanges) {
  f_.Start();
  std::string error;
  ASSERT_TRUE(f_.Form->ShowEditor(f_.Folder + "/clean.txt", error)) << error;
  // With nothing changed, the first press of the close box closes the window at once, and no
  // recovery file is written.
  f_.Form->Window.CloseBox();
  EXPECT_TRUE(f_.Form->Window.Closed());
  EXPECT_FALSE(fs::exists(f_.Folder + "/clean.txt.recovery"));
}

}  // namespace
