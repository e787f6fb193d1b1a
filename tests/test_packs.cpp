// Stage packs: which files of a folder make the pack and in what order, what
// pack.ini may say, and a pack played through the game's own screen flow:
// its name on the title, its stage names on the intros, its last stage
// leading to the ending, and a broken stage refused with the game's box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/MzStatusBar.h"
#include "platform/Text.h"
#include "shell/CommandLine.h"
#include "shell/Demo.h"
#include "shell/Overlays.h"
#include "shell/StagePack.h"
#include "stage/StageSource.h"
#include "support/ShellFixture.h"
#include "support/TestWorld.h"

using namespace yztest;
namespace fs = std::filesystem;

namespace {

// Sets the active pack for one test and puts the shipped stages back after.
struct PackInUse {
  StagePack pack;
  explicit PackInUse(const fs::path& folder) {
    std::string error;
    EXPECT_TRUE(OpenStagePack(folder.string(), pack, error)) << error;
    ActivePack = &pack;
  }
  ~PackInUse() { ActivePack = nullptr; }
};

struct FolderCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // name, content ("" = a plain stage)
  std::string error;                                       // part of the message; "" when the pack opens
  std::vector<std::string> stages;                         // file names of stages 1, 2, ... when it opens
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class PackFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PackFolders, OpenInNumberOrderOrSayWhatIsWrong) {
  const FolderCase& c = GetParam();
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  for (const auto& [name, content] : c.files) PutFile(folder / name, content.empty() ? CheckedStageText() : content);
  StagePack pack;
  std::string error;
  const bool opened = OpenStagePack(folder.string(), pack, error);
  if (c.error.empty()) {
    ASSERT_TRUE(opened) << error;
    ASSERT_EQ(pack.Files.size(), c.stages.size());
    for (size_t i = 0; i < c.stages.size(); ++i) EXPECT_EQ(fs::path(pack.Files[i]).filename(), c.stages[i]) << i;
    EXPECT_EQ(pack.Titles.size(), pack.Files.size());
  } else {
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, PackFolders,
    ::testing::Values(
        FolderCase{"numbers_not_names_give_the_order",
                   {{"b-2.txt", ""},
                    {"a-10.dat", ""},
                    {"c-1.txt", ""},
                    {"notes.txt", "x"},
                    {"3.png", "x"},
                    {"3.txt", ""},
                    {"4.txt", ""},
                    {"5.txt", ""},
                    {"6.txt", ""},
                    {"7.txt", ""},
                    {"8.txt", ""},
                    {"9.txt", ""}},
                   "",
                   {"c-1.txt", "b-2.txt", "3.txt", "4.txt", "5.txt", "6.txt", "7.txt", "8.txt", "9.txt", "a-10.dat"}},
        FolderCase{"the_text_is_played_where_both_forms_are", {{"01.txt", ""}, {"01.dat", "x"}}, "", {"01.txt"}},
        FolderCase{"an_empty_folder", {}, "no stage in it", {}},
        FolderCase{"a_gap", {{"01.txt", ""}, {"03.txt", ""}}, "stage 2 is missing", {}},
        FolderCase{"no_stage_1", {{"02.txt", ""}}, "stage 1 is missing", {}},
        FolderCase{"two_texts_for_one_number", {{"1.txt", ""}, {"01.txt", ""}}, "are both stage 1", {}},
        FolderCase{"a_number_beyond_99", {{"01.txt", ""}, {"100.txt", ""}}, "", {"01.txt"}},
        FolderCase{"an_ini_line_without_a_value", {{"01.txt", ""}, {"pack.ini", "name\n"}}, "pack.ini:1: expected", {}},
        FolderCase{"an_ini_stage_the_pack_lacks",
                   {{"01.txt", ""}, {"pack.ini", "# two?\nstage2 = Nowhere\n"}},
                   "pack.ini:2: 'stage2' names no stage of the pack (it has 1)",
                   {}},
        FolderCase{
            "an_unknown_ini_entry", {{"01.txt", ""}, {"pack.ini", "colour = red\n"}}, "unknown entry 'colour'", {}}));

#ifndef _WIN32
// Opening a pack as a downloaded folder may hold it: links to nothing or to
// themselves wherever the listing puts them, a byte-order mark, a pack.ini
// that is a device. Each case opens the folder, or says one printable line.
struct OpeningCase {
  const char* name;
  std::vector<std::string> before;  // "link NAME -> TARGET" or a file name (a plain stage), made first
  std::vector<std::string> after;   // the same, made after the stages 01.txt and 02.txt
  std::string ini;                  // pack.ini's text ("" none)
  std::string error;                // part of the message; "" when the pack opens
  std::string packName;             // the name it opens with; "" the folder's
  size_t warnings = 0;
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.name; }

class PackOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(PackOpening, OpensOrSaysWhy) {
  const OpeningCase& c = GetParam();
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  auto make = [&](const std::string& what) {
    if (what.rfind("link ", 0) == 0) {
      const size_t arrow = what.find(" -> ");
      fs::create_symlink(what.substr(arrow + 4), folder / what.substr(5, arrow - 5));
    } else {
      PutFile(folder / what, CheckedStageText());
    }
  };
  // Made in this order, the listing of most file systems gives the links
  // first in one case and last in the other.
  for (const std::string& f : c.before) make(f);
  PutFile(folder / "01.txt", CheckedStageText());
  PutFile(folder / "02.txt", CheckedStageText());
  for (const std::string& f : c.after) make(f);
  if (!c.ini.empty()) PutFile(folder / "pack.ini", c.ini);
  StagePack pack;
  std::string error;
  const bool opened = OpenStagePack(folder.string(), pack, error);
  if (c.error.empty()) {
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(pack.Files.size(), 2u);
    EXPECT_EQ(pack.Name, c.packName.empty() ? folder.filename().string() : c.packName);
    EXPECT_EQ(pack.Warnings.size(), c.warnings);
    for (const std::string& w : pack.Warnings) EXPECT_NE(w.find("is skipped"), std::string::npos) << w;
  } else {
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  for (const std::string& line : pack.Warnings.empty() ? std::vector<std::string>{error} : pack.Warnings)
    for (char ch : line) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << line;
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Links, PackOpening,
    ::testing::Values(
        OpeningCase{"a_link_to_nothing_made_first", {"link 03.txt -> gone.txt"}, {}, "", "", "", 1},
        OpeningCase{"a_link_to_nothing_made_last", {}, {"link 03.txt -> gone.txt"}, "", "", "", 1},
        OpeningCase{"links_to_nothing_first_and_last",
                    {"link a-3.dat -> gone.dat"},
                    {"link b-4.txt -> /nowhere/at/all.txt"},
                    "",
                    "",
                    "",
                    2},
        OpeningCase{"a_link_to_itself", {}, {"link loop-3.txt -> loop-3.txt"}, "", "", "", 1},
        OpeningCase{"a_link_to_nothing_for_a_number_taken", {}, {"link 1.txt -> gone.txt"}, "", "", "", 1},
        OpeningCase{"a_byte_order_mark", {}, {}, "\xEF\xBB\xBFname = Night shift\n", "", "Night shift", 0},
        OpeningCase{"a_pack_ini_linked_to_a_device",
                    {"link pack.ini -> /dev/null"},
                    {},
                    "",
                    "pack.ini: cannot be read (not a regular file)",
                    "",
                    0},
        OpeningCase{"a_pack_ini_linked_to_nothing", {"link pack.ini -> gone.ini"}, {}, "", "", "", 1},
        OpeningCase{"a_name_with_control_bytes", {}, {}, "name = \x1b]0;owned\x07 pack\n", "", "?]0;owned? pack", 0},
        OpeningCase{"an_entry_with_control_bytes",
                    {},
                    {},
                    "\x1b[2J = x\n",
                    "unknown entry '?[2J' (name, author, stageN)",
                    "",
                    0}));

TEST(Packs, OneFolderHasOneNameAndOneRecordHoweverItIsSpelled) {
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  PutFile(folder / "01.txt", CheckedStageText());
  const fs::path link = folder.string() + "-link";
  fs::create_directory_symlink(folder, link);
  StagePack first;
  std::string error;
  ASSERT_TRUE(OpenStagePack(folder.string(), first, error)) << error;
  EXPECT_EQ(first.Name, folder.filename().string());
  for (const std::string& spelled :
       {folder.string() + "/", folder.string() + "/.", folder.string() + "//./", link.string(), link.string() + "/"}) {
    StagePack pack;
    ASSERT_TRUE(OpenStagePack(spelled, pack, error)) << error;
    EXPECT_EQ(pack.Folder, first.Folder) << spelled;
    EXPECT_EQ(pack.Name, first.Name) << spelled;
    EXPECT_EQ(PackHighScorePath(pack), PackHighScorePath(first)) << spelled;
  }
  fs::remove(link);
  fs::remove_all(folder);
}
#endif

TEST(Packs, ALongNameIsCutToTheRoomThereIs) {
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  PutFile(folder / "01.txt", CheckedStageText());
  PutFile(folder / "pack.ini", "name = " + std::string(65000, 'N') + "\nstage1 = " + std::string(300, 'T') + "\n");
  StagePack pack;
  std::string error;
  ASSERT_TRUE(OpenStagePack(folder.string(), pack, error)) << error;
  EXPECT_LE(pack.Name.size(), 67u);
  EXPECT_EQ(pack.Name.substr(pack.Name.size() - 3), "...");
  EXPECT_LE(pack.Titles[0].size(), 67u);
  fs::remove_all(folder);
}

TEST(Packs, IniNamesThePackItsAuthorAndItsStages) {
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  PutFile(folder / "01.txt", CheckedStageText());
  PutFile(folder / "02.dat", CheckedStage());
  PutFile(folder / "pack.ini", "name = Night shift # the name\n  author=Someone  \nstage2 = The lobby\n");
  StagePack pack;
  std::string error;
  ASSERT_TRUE(OpenStagePack(folder.string(), pack, error)) << error;
  EXPECT_EQ(pack.Name, "Night shift");
  EXPECT_EQ(pack.Author, "Someone");
  EXPECT_EQ(pack.Titles, (std::vector<std::string>{"", "The lobby"}));
  // Without a pack.ini the folder's name stands for the pack's.
  fs::remove(folder / "pack.ini");
  ASSERT_TRUE(OpenStagePack(folder.string(), pack, error)) << error;
  EXPECT_EQ(pack.Name, folder.filename().string());
  fs::remove_all(folder);
}

// A text stage and its compiled file are one stage: the demo's checksum is
// the same whichever form the pack holds, and it differs from another stage.
TEST(Packs, ChecksumsAreOfTheCompiledStageWhateverTheForm) {
  const fs::path a = MakeTemporaryFolder("yz-pack-"), b = MakeTemporaryFolder("yz-pack-");
  PutFile(a / "01.txt", CheckedStageText());
  PutFile(b / "01.dat", CheckedStage());
  uint32_t crcA = 0, crcB = 0;
  {
    PackInUse use(a);
    ASSERT_TRUE(StageFileChecksum("", 1, crcA));
    EXPECT_FALSE(StageFileChecksum("", 2, crcA)) << "the pack has one stage";
  }
  {
    PackInUse use(b);
    ASSERT_TRUE(StageFileChecksum("", 1, crcB));
  }
  const std::vector<uint8_t> plain = CheckedStage();
  EXPECT_EQ(crcA, Crc32(plain.data(), plain.size()));
  EXPECT_EQ(crcA, crcB);
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Packs, EachPackKeepsItsHighScoreApart) {
  StagePack one, two;
  one.Folder = "/packs/one";
  two.Folder = "/packs/two";
  const std::string a = PackHighScorePath(one), b = PackHighScorePath(two);
  if (a.empty()) GTEST_SKIP() << "no data folder here";
  EXPECT_NE(a, b);
  EXPECT_EQ(a, PackHighScorePath(one));
  // The first 16 hex digits of the SHA-256 of the folder's path.
  EXPECT_EQ(fs::path(a).filename(), "highscore-pack-b9826428ef24f2e2");
}

// --stage N is a stage of the game being started: any of a ten-stage
// pack's, or one of the shipped eight, and --help says so. The command
// line alone knows only the form (1 to 99, a pack's most); the range is
// checked once the stages are chosen.
TEST(Packs, APracticeStartTakesAnyStageOfThePackInPlay) {
  const fs::path folder = MakeTemporaryFolder("yz-pack-");
  for (int n = 1; n <= 10; ++n) PutFile(folder / ((n < 10 ? "0" : "") + std::to_string(n) + ".dat"), CheckedStage());
  Options o;
  ASSERT_EQ(ParseCommandLine({"--stages", folder.string(), "--stage", "9"}, o).Action, CommandLineAction::Run);
  EXPECT_EQ(o.PracticeStage, 9);
  {
    PackInUse pack(folder);
    ASSERT_EQ(StagesInGame(), 10);
    EXPECT_EQ(PracticeStageError(9), "");
    EXPECT_EQ(PracticeStageError(10), "");
    EXPECT_EQ(PracticeStageError(11), "--stage needs a stage from 1 to 10, the stages in play, not 11");
  }
  EXPECT_EQ(PracticeStageError(0), "");  // none given
  EXPECT_EQ(PracticeStageError(8), "");
  EXPECT_EQ(PracticeStageError(9), "--stage needs a stage from 1 to 8, the stages in play, not 9");
  const std::string help = HelpText();
  EXPECT_NE(help.find("start games at stage N: 1 to 8, or to the --stages pack's last"), std::string::npos) << help;
  fs::remove_all(folder);
}

class PackFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    pack_ = MakeTemporaryFolder("yz-pack-");
    PutFile(pack_ / "01.txt", CheckedStageText());
    PutFile(pack_ / "02.dat", CheckedStage());
    PutFile(pack_ / "pack.ini", "name = Night shift\nauthor = Someone\nstage2 = The lobby\n");
  }
  void TearDown() override { fs::remove_all(pack_); }

  // Title to stage 1's intro, as a player starts.
  void StartGame() {
    f_.Press(plat::VK_Z);
    f_.Advance(80);
    f_.Release(plat::VK_Z);
  }

  fs::path pack_;
  ShellFixture f_;
};

TEST_F(PackFlow, TheTitleNamesThePackAndItsLastStageEndsTheGame) {
  PackInUse use(pack_);
  f_.Start();
  const TitleLine pack = TitleLines("Pack: Night shift by Someone", 0).at(0);
  EXPECT_TRUE(ShellFixture::TextAt(f_.Backend.Main().Image2.Picture, pack.Left, pack.Top,
                                   plat::FontSpec{"ＭＳ ゴシック", 20, plat::clWhite}, plat::clBlack,
                                   "Pack: Night shift by Someone"));
  StartGame();
  ASSERT_EQ(int(f_.Form->Mode), int(ModeIntro)) << (f_.Backend.Boxes.empty() ? "" : f_.Backend.Boxes[0].first);
  EXPECT_EQ(f_.Form->StageNumber, 1);
  // Shift+Escape skips a stage as it does in the shipped game.
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Timer1.Enabled(); }, 10000));
  f_.Press(plat::VK_SHIFT);
  f_.Press(plat::VK_ESCAPE);
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode == ModeTally; }, 1000));
  f_.Release(plat::VK_ESCAPE);
  f_.Release(plat::VK_SHIFT);
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode == ModeIntro; }, 60000));
  EXPECT_EQ(f_.Form->StageNumber, 2);
  // The intro says the pack's name of the stage.
  const plat::FontSpec font{"ＭＳ ゴシック", 20, plat::clYellow};
  const int x = (512 - plat::RenderText(font, StripColour, "The lobby").Width()) / 2;
  EXPECT_TRUE(
      ShellFixture::TextAt(f_.Backend.Main().Image1.Picture, x, StageTitleTop + 52, font, StripColour, "The lobby"));
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Timer1.Enabled(); }, 10000));
  f_.Press(plat::VK_SHIFT);
  f_.Press(plat::VK_ESCAPE);
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode == ModeTally; }, 1000));
  f_.Release(plat::VK_ESCAPE);
  f_.Release(plat::VK_SHIFT);
  // Two stages: the second's tally leads to the ending, not to a stage 3.
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return f_.Form->Mode != ModeTally; }, 60000));
  EXPECT_EQ(f_.Form->Mode, ModeEnding);
  EXPECT_TRUE(f_.Backend.Boxes.empty());
}

// A stage the checker refuses stops the game with the read-error box, which
// names the file and the rule for whoever made the pack.
TEST_F(PackFlow, AStageThatBreaksARuleGetsTheReadErrorBoxNamingFileAndRule) {
  std::string text = CheckedStageText();
  const size_t tyaki = text.find("T1");
  ASSERT_NE(tyaki, std::string::npos);
  text.replace(tyaki, 2, "..");
  PutFile(pack_ / "01.txt", text);
  PackInUse use(pack_);
  f_.Start();
  StartGame();
  ASSERT_TRUE(f_.Backend.AdvanceUntil([&] { return !f_.Backend.Boxes.empty(); }, 5000));
  const std::string box = f_.Backend.Boxes.front().first;
  EXPECT_EQ(box.rfind("ファイル読み込みエラーが発生しました。", 0), 0u) << box;
  EXPECT_NE(box.find((pack_ / "01.txt").string()), std::string::npos) << box;
  EXPECT_NE(box.find("Tyaki number 1 is missing"), std::string::npos) << box;
  EXPECT_TRUE(f_.Backend.Main().Closed());
}

// A demo keeps the pack's checksums: it plays on its own pack and is refused
// on another whose stage differs.
TEST_F(PackFlow, ADemoOfAPackIsRefusedOnAnotherPack) {
  Demo demo;
  demo.First = 1;
  DemoStage stage;
  stage.Number = 1;
  {
    PackInUse use(pack_);
    ASSERT_TRUE(StageFileChecksum("", 1, stage.Checksum));
  }
  stage.End = DemoEnd::Escape;
  demo.Stages.push_back(stage);
  const fs::path other = MakeTemporaryFolder("yz-pack-");
  std::string text = CheckedStageText();
  text.replace(text.find("OfficeLady 3 3"), 14, "OfficeLady 4 3");
  PutFile(other / "01.txt", text);
  std::string error;
  {
    PackInUse use(pack_);
    EXPECT_TRUE(DemoStagesMatch(demo, "", error)) << error;
  }
  {
    PackInUse use(other);
    EXPECT_FALSE(DemoStagesMatch(demo, "", error));
    EXPECT_NE(error.find("is not the one the demo was recorded on"), std::string::npos) << error;
  }
  fs::remove_all(other);
}

}  // namespace
