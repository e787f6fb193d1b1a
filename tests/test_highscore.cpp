// The kept high score: the file's format, a broken or missing file counted
// as no record with one warning, the atomic replacement (also against a kill
// in the middle of a write), and the game reading it at start and writing it
// when the final scoring raises it, only with keep_high_score.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <vector>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "characters/OfficeLady.h"
#include "graphics/MzStatusBar.h"
#include "shell/HighScoreFile.h"
#include "stage/MzActorList.h"
#include "support/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

std::string TempFolder() { return yztest::MakeTemporaryFolder("yz-high-").string(); }

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

std::string Get(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

int FilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

TEST(HighScoreFile, ReadsOnlyAWholeNumber) {
  struct Case {
    const char* text;
    bool ok;
    int32_t score;
  };
  const Case cases[] = {
      {"12345\n", true, 12345},
      {"0", true, 0},
      {"  250\r\n", true, 250},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},
      {"\n", false, 0},
      {"-5", false, 0},
      {"12 34", false, 0},
      {"1e5", false, 0},
      {"0x10", false, 0},
      {"12345\nmore", false, 0},
      {"+7", false, 0},
  };
  for (const Case& c : cases) {
    int32_t score = -1;
    std::string why;
    EXPECT_EQ(ParseHighScore(c.text, score, why), c.ok) << '"' << c.text << '"';
    if (c.ok) EXPECT_EQ(score, c.score) << c.text;
    else EXPECT_FALSE(why.empty());
  }
  int32_t back = 0;
  std::string why;
  ASSERT_TRUE(ParseHighScore(HighScoreText(31337), back, why));
  EXPECT_EQ(back, 31337);
}

TEST(HighScoreFile, ABadFileCountsAsNoRecordWithOneWarning) {
  std::string dir = TempFolder();
  struct Case {
    const char* name;
    std::string bytes;  // nullptr-like: not written
    bool write;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", "", false, ": no high score kept yet; the high score starts at 10000"},
      {"empty", "", true, ": the file is empty;"},
      {"garbage",
       "\x7f"
       "ELF\x01\x02",
       true, ": the file does not hold a score;"},
      {"half",
       std::string("12\0"
                   "45",
                   5),
       true, ": the file does not hold a score;"},
      {"long", std::string(100, '7'), true, ": the file is too long to hold a score;"},
  };
  for (const Case& c : cases) {
    std::string path = dir + "/" + c.name;
    if (c.write) Put(path, c.bytes);
    std::string warning;
    EXPECT_EQ(LoadHighScore(path, warning), NoHighScore) << c.name;
    EXPECT_EQ(warning.rfind(path + c.reason, 0), 0u) << warning;
  }
  // A folder in its place cannot be read.
  fs::create_directory(dir + "/folder");
  std::string warning;
  EXPECT_EQ(LoadHighScore(dir + "/folder", warning), NoHighScore);
  EXPECT_EQ(warning.rfind(dir + "/folder: cannot read the high score (", 0), 0u) << warning;

  Put(dir + "/good", "54321\n");
  EXPECT_EQ(LoadHighScore(dir + "/good", warning), 54321);
  EXPECT_TRUE(warning.empty());
  fs::remove_all(dir);
}

TEST(HighScoreFile, WrittenWholeInOneStep) {
  std::string dir = TempFolder();
  std::string path = dir + "/new/folders/highscore";
  std::string error;
  ASSERT_TRUE(SaveHighScore(path, 20500, error)) << error;
  EXPECT_EQ(Get(path), "20500\n");
  // A broken file is replaced by the next record; nothing is left beside it.
  Put(path, "garbage");
  ASSERT_TRUE(SaveHighScore(path, 30000, error)) << error;
  EXPECT_EQ(Get(path), "30000\n");
  EXPECT_EQ(FilesIn(dir + "/new/folders"), 1);
#ifndef _WIN32
  struct stat st {};
  ASSERT_EQ(stat((dir + "/new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif

  // Where no file can be made, the reason comes back and nothing changes.
  Put(dir + "/plain", "x");
  EXPECT_FALSE(SaveHighScore(dir + "/plain/highscore", 1, error));
  EXPECT_NE(error.find("plain"), std::string::npos) << error;
  fs::remove_all(dir);
}

#ifndef _WIN32
// A writer killed at any moment leaves the old record or a new one, never a
// broken file.
TEST(HighScoreFile, AKillDuringTheWriteLeavesAGoodFile) {
  std::string dir = TempFolder();
  std::string path = dir + "/highscore";
  std::string error;
  ASSERT_TRUE(SaveHighScore(path, 10001, error));
  std::mt19937 random(7);
  int32_t last = 10001;
  for (int round = 0; round < 25; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int32_t s = last + 1;; ++s) {
        std::string e;
        SaveHighScore(path, s, e);
      }
    }
    usleep(3000 + random() % 20000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::string warning;
    int32_t kept = LoadHighScore(path, warning);
    ASSERT_TRUE(warning.empty()) << "round " << round << ": " << warning;
    ASSERT_GE(kept, last) << "round " << round;
    last = kept;
  }
  EXPECT_GT(last, 10001);  // the writers did get through
  // Whatever a killed writer left beside the record is gone after the next
  // write.
  ASSERT_TRUE(SaveHighScore(path, last + 1, error)) << error;
  EXPECT_EQ(FilesIn(dir), 1);
  fs::remove_all(dir);
}

// A new file a writer left behind is removed by the next write; one that a
// writer still holds is not.
TEST(HighScoreFile, TheNextWriteRemovesWhatAKilledWriterLeft) {
  std::string dir = TempFolder();
  std::string path = dir + "/highscore";
  Put(dir + "/highscore.k3Xq9Z", "123");  // nobody's
  Put(dir + "/highscore.old", "1");       // not of our pattern
  Put(dir + "/highscore.Live01", "45");
  const int live = open((dir + "/highscore.Live01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  std::string error;
  // Another process, as another game would be.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(SaveHighScore(path, 20000, error) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(dir + "/highscore.k3Xq9Z"));
  EXPECT_TRUE(fs::exists(dir + "/highscore.Live01"));
  EXPECT_TRUE(fs::exists(dir + "/highscore.old"));
  EXPECT_EQ(Get(path), "20000\n");
  close(live);
  fs::remove_all(dir);
}

// Games ending at once, each writing its own record into one data folder:
// the best of them stays, however their writes interleave.
TEST(HighScoreFile, GamesWritingAtOnceKeepTheBestRecord) {
  std::string dir = TempFolder();
  std::string path = dir + "/highscore";
  constexpr int kGames = 4, kWrites = 150;
  int32_t best = 0;
  std::vector<std::vector<int32_t>> scores(kGames);
  for (int g = 0; g < kGames; ++g) {
    std::mt19937 random(100 + g);
    for (int i = 0; i < kWrites; ++i) scores[g].push_back(int32_t(random() % 1000000));
    best = std::max(best, *std::max_element(scores[g].begin(), scores[g].end()));
  }
  std::vector<pid_t> games;
  for (int g = 0; g < kGames; ++g) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      bool ok = true;
      for (int32_t score : scores[g]) {
        std::string e;
        ok &= SaveHighScore(path, score, e);
      }
      _exit(ok ? 0 : 1);
    }
    games.push_back(child);
  }
  for (pid_t game : games) {
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Get(path), std::to_string(best) + "\n");
  EXPECT_EQ(FilesIn(dir), 1);

  // A lower record never replaces a higher one; `kept` says which stays.
  std::string error;
  int32_t kept = 0;
  ASSERT_TRUE(SaveHighScore(path, best - 1, error, &kept)) << error;
  EXPECT_EQ(kept, best);
  EXPECT_EQ(Get(path), std::to_string(best) + "\n");
  ASSERT_TRUE(SaveHighScore(path, best + 1, error, &kept)) << error;
  EXPECT_EQ(kept, best + 1);
  EXPECT_EQ(Get(path), std::to_string(best + 1) + "\n");
  fs::remove_all(dir);
}

// A FIFO in the record's place is not read (reading it would wait for a
// writer for ever): one warning, and the game starts at 10000.
TEST(HighScoreFile, OnlyARegularFileIsRead) {
  std::string dir = TempFolder();
  std::string path = dir + "/highscore";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  std::string warning;
  EXPECT_EQ(LoadHighScore(path, warning), NoHighScore);
  EXPECT_EQ(warning, path + ": cannot read the high score (not a regular file); the high score starts at 10000");
  fs::remove(path);
  fs::create_directory(path);
  EXPECT_EQ(LoadHighScore(path, warning), NoHighScore);
  EXPECT_NE(warning.find("a folder, not a file"), std::string::npos) << warning;
  fs::remove_all(dir);
}
#endif

const plat::FontSpec Strip20{"ＭＳ ゴシック", 20, plat::clWhite};

// The game with the setting: the title shows the kept record, and a new
// record from the final scoring replaces the file.
TEST(KeptHighScore, ReadAtStartAndWrittenOnANewRecord) {
  yztest::ShellFixture f;
  std::string dir = TempFolder();
  KeptHighScorePath = dir + "/yuzumaru/highscore";
  fs::create_directories(dir + "/yuzumaru");
  Put(KeptHighScorePath, "23456\n");
  f.Start();
  EXPECT_EQ(f.Form->HighScore, 23456);
  EXPECT_TRUE(
      yztest::ShellFixture::TextAt(f.Form->Image2.Picture, 180, 409, Strip20, StripColour, "High Score  23456"));
  f.StartToPlay();
  Player->Score = 23000;  // no new record: the file stays
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(7000);
  EXPECT_EQ(Get(KeptHighScorePath), "23456\n");

  ASSERT_EQ(f.Form->Mode, ModeSelect);
  f.Tap(plat::VK_Z);  // continue the stage
  f.Advance(6000);
  ASSERT_TRUE(f.Form->Timer1.Enabled());
  f.Form->CarriedScore = 0;
  Player->Score = 40000;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(3000);  // up to the step that compares
  EXPECT_EQ(f.Form->HighScore, 40000);
  EXPECT_EQ(Get(KeptHighScorePath), "40000\n");
  EXPECT_EQ(FilesIn(dir + "/yuzumaru"), 1);
  KeptHighScorePath.clear();
  fs::remove_all(dir);
}

// Another game, started later, kept a better record while this one played:
// this game's own new record (better than what it read at its start) does
// not replace it.
TEST(KeptHighScore, ABetterRecordKeptMeanwhileByAnotherGameStays) {
  yztest::ShellFixture f;
  std::string dir = TempFolder();
  KeptHighScorePath = dir + "/highscore";
  Put(KeptHighScorePath, "300\n");
  f.Start();
  ASSERT_EQ(f.Form->HighScore, 300);
  f.StartToPlay();
  Put(KeptHighScorePath, "1000\n");  // the other game ends first
  Player->Score = 500;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(3000);
  EXPECT_EQ(f.Form->HighScore, 500);  // what this game showed as its record
  EXPECT_EQ(Get(KeptHighScorePath), "1000\n");
  KeptHighScorePath.clear();
  fs::remove_all(dir);
}

TEST(KeptHighScore, ABrokenFileStartsAt10000AndIsReplaced) {
  yztest::ShellFixture f;
  std::string dir = TempFolder();
  KeptHighScorePath = dir + "/highscore";
  Put(KeptHighScorePath, "12x45");
  ::testing::internal::CaptureStderr();
  f.Start();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.Form->HighScore, 10000);
  EXPECT_EQ(said, "yuzumaru: " + KeptHighScorePath +
                      ": the file does not hold a score; the high score starts at 10000 and the file is replaced "
                      "at the next record\n");
  f.StartToPlay();
  Player->Score = 10500;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(3000);
  EXPECT_EQ(Get(KeptHighScorePath), "10500\n");
  KeptHighScorePath.clear();
  fs::remove_all(dir);
}

// From the title into play, as StartToPlay does, on the fixture already
// started (so that the practice stage set on the form stays).
void IntoPlay(yztest::ShellFixture& f) {
  f.Press(plat::VK_Z);
  f.Advance(80);
  f.Release(plat::VK_Z);
  f.Advance(100);
  f.Press(plat::VK_Z);
  f.Advance(100);
  f.Release(plat::VK_Z);
}

// Only a whole game, started on stage 1 with no stage skipped, writes the
// kept file; a practice start (--stage) or a stage cleared with Shift+Escape
// still raises the high score in memory, and the scoring says it is not kept.
TEST(KeptHighScore, OnlyAWholeGameWritesTheKeptFile) {
  struct Case {
    int practiceStage;
    bool skipStageOne;  // Shift+Escape on stage 1
    bool kept;
  };
  const Case cases[] = {{0, false, true}, {2, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "practice stage " << c.practiceStage << ", skip " << c.skipStageOne);
    yztest::ShellFixture f;
    std::string dir = TempFolder();
    KeptHighScorePath = dir + "/highscore";
    Put(KeptHighScorePath, "20000\n");
    f.Start();
    f.Form->PracticeStage = c.practiceStage;
    IntoPlay(f);
    ASSERT_TRUE(f.Form->Timer1.Enabled());
    EXPECT_EQ(f.Form->StageNumber, c.practiceStage ? c.practiceStage : 1);
    if (c.skipStageOne) {
      f.Press(plat::VK_SHIFT);
      f.Press(plat::VK_ESCAPE);
      f.PlayTicks(1);
      f.Release(plat::VK_ESCAPE);
      f.Release(plat::VK_SHIFT);
      ASSERT_TRUE(f.Backend.AdvanceUntil([&] { return f.Form->Timer1.Enabled(); }, 30000));
      EXPECT_EQ(f.Form->StageNumber, 2);
    }
    Player->Score = 40000;
    ActorList->Outcome = OutcomeLost;
    f.PlayTicks(1);
    f.Advance(7000);
    EXPECT_EQ(f.Form->HighScore, 40000);
    EXPECT_EQ(Get(KeptHighScorePath), c.kept ? "40000\n" : "20000\n");
    ASSERT_EQ(f.Form->Mode, ModeSelect);
    KeptHighScorePath.clear();
    fs::remove_all(dir);
  }
}

TEST(KeptHighScore, TheScoringOfAPracticeGameSaysItIsNotKept) {
  for (int practice : {0, 3}) {
    yztest::ShellFixture f;
    std::string dir = TempFolder();
    KeptHighScorePath = dir + "/highscore";
    f.Start();
    f.Form->PracticeStage = practice;
    IntoPlay(f);
    ActorList->Outcome = OutcomeLost;
    f.PlayTicks(1);
    f.Advance(2000);
    ASSERT_EQ(f.Form->Mode, ModeGameOver);
    const bool says = yztest::ShellFixture::TextAt(f.Form->Image2.Picture, 130, 336,
                                                   plat::FontSpec{"ＭＳ ゴシック", 20, plat::clSilver}, plat::clBlack,
                                                   "Practice: the record is not kept");
    EXPECT_EQ(says, practice != 0) << "practice stage " << practice;
    KeptHighScorePath.clear();
    fs::remove_all(dir);
  }
}

// Without the setting the game touches no file, as it always did.
TEST(KeptHighScore, WithoutTheSettingNothingIsReadOrWritten) {
  yztest::ShellFixture f;
  ASSERT_TRUE(KeptHighScorePath.empty());
  int before = FilesIn(f.Folder);
  f.Start();
  EXPECT_EQ(f.Form->HighScore, 10000);
  f.StartToPlay();
  Player->Score = 99999;
  ActorList->Outcome = OutcomeLost;
  f.PlayTicks(1);
  f.Advance(7000);
  EXPECT_EQ(f.Form->HighScore, 99999);
  EXPECT_EQ(FilesIn(f.Folder), before);
}

}  // namespace
