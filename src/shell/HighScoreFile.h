// The high score kept between games (keep_high_score = yes): one decimal
// number in "highscore" in plat::DataFolder() (under $XDG_DATA_HOME, on
// Windows under %LOCALAPPDATA%), replaced whole on every new
// record. Without the setting nothing is read or written.
#pragma once
#include <cstdint>
#include <string>

// What the game starts with when no record is kept or readable.
constexpr int32_t NoHighScore = 10000;

// "<folder>/highscore", or "" when there is no folder for it.
std::string HighScorePath();

// The record written in `text`; false when it is not one (empty, not a
// number, out of range), with the reason.
bool ParseHighScore(const std::string& text, int32_t& score, std::string& why);
std::string HighScoreText(int32_t score);

// Reads the kept record. A missing, empty, unreadable or broken file gives
// NoHighScore and a warning naming the file and the reason.
int32_t LoadHighScore(const std::string& path, std::string& warning);
// Keeps the higher of `score` and the record the file holds now (another
// game may have written one since this one started): the file is read again
// under a lock on its folder and replaced in one step only when `score` is
// higher. `kept`, when given, is the record the file holds after. False with
// the reason.
bool SaveHighScore(const std::string& path, int32_t score, std::string& error, int32_t* kept = nullptr);

// Where games played with an assist keep theirs, beside `kept`:
// "<kept>-assisted" ("highscore-assisted"); "" for "".
std::string AssistedHighScorePath(const std::string& kept);

// Where the running game keeps its record; "" when it keeps none.
extern std::string KeptHighScorePath;
