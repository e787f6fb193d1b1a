// Stage packs: a folder of stages played in place of the shipped eight.
// Stage n of a pack is a file whose name ends in its number, 1 to 99, before
// the extension: ".txt" for the stage tool's text form, ".dat" for a compiled
// stage ("01.txt", "lobby-2.dat", "MzMap03.dat"). Where both forms of one
// number are there, the text is played: it is the one people edit, and the
// editor writes both at once. The numbers run from 1 without a gap.
//
// An optional pack.ini ("name = value" lines, # comments) names the pack:
//   name = Night shift
//   author = Someone
//   stage1 = The lobby        the name on stage 1's intro
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t PackMaxStages = 99;

struct StagePack {
  std::string Folder;  // absolute
  std::string Name;    // from pack.ini, else the folder's name
  std::string Author;
  std::vector<std::string> Files;   // stage n is Files[n - 1], a full path
  std::vector<std::string> Titles;  // as many as Files; "" where pack.ini names none
  // Stages held in memory rather than in files (a stage a link brought):
  // stage n's text is Texts[n - 1], and Files[n - 1] only names it.
  std::vector<std::string> Texts;
  // What was passed over on the way (a link to no file), one line each.
  std::vector<std::string> Warnings;
};

// The stage number a file's name gives it in a pack ("lobby-2.txt" -> 2), or
// 0 for a name that is no stage's.
int StageNumberOfFile(const std::string& fileName);

// Reads the folder's list of stages and its pack.ini. False with one line
// naming the folder or file and what is wrong: no stage in it, a number
// missing, two files of one form for one number, a bad pack.ini line, a
// pack.ini that is no regular file. The folder is kept by its canonical
// path; every piece of a name or a file in a message is printable.
bool OpenStagePack(const std::string& folder, StagePack& pack, std::string& error);

// Reads pack.ini's text (its file shown as `shown` in messages) into the
// pack, whose Files are known. False with one printable line.
bool ParsePackIni(std::string text, const std::string& shown, StagePack& pack, std::string& error);

// The pack the game plays; null for the shipped stages.
extern const StagePack* ActivePack;

// How many stages a game has: the pack's, or the shipped eight.
int32_t StagesInGame();

// The file a stage is read from, for messages: the pack's file, or the
// shipped ".\dat\MzMapNN.dat".
std::string StageFileShown(int32_t number);

// The bytes of stage `number` as the game reads them: a compiled stage as it
// is, a text compiled. For a pack's stage the stage tool's checker runs too,
// as the pack was made outside the build that checks the shipped stages.
// False with `why` naming the rule broken (or why it cannot be read);
// `cannotOpen` tells a missing file from a bad one.
bool ReadGameStage(int32_t number, const std::string& dataFolder, std::vector<uint8_t>& bytes, std::string& why,
                   bool* cannotOpen = nullptr);

// Reads stage `number` of the active pack into the world as the game's
// stage load does (ReadStageFile for the shipped stages).
enum class StageReadResult;
StageReadResult ReadPackStage(int32_t number, std::string* why);

// A stage file of either form as compiled bytes (no checker). False with why.
bool CompileStageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);
// Stage `number` of the active pack as compiled bytes, from its file or its
// text in memory (no checker). False with why.
bool CompilePackStage(int32_t number, std::vector<uint8_t>& bytes, std::string& why);

// Where a pack's kept high score lives: beside the shipped game's, one file
// per pack folder, named by the first 16 hex digits of the SHA-256 of its
// canonical path ("highscore-pack-1a2b3c4d5e6f7a8b"), so no pack's record is
// another's. "" when there is no folder for it.
std::string PackHighScorePath(const StagePack& pack);
