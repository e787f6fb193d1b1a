#include "shell/HighScoreFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

std::string KeptHighScorePath;

std::string HighScorePath() {
  std::string folder = plat::DataFolder();
  return folder.empty() ? "" : folder + "/highscore";
}

bool ParseHighScore(const std::string& text, int32_t& score, std::string& why) {
  size_t b = 0, e = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  if (b == e) {
    why = "the file is empty";
    return false;
  }
  int64_t value = 0;
  for (size_t i = b; i < e; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') {
      why = "the file does not hold a score";
      return false;
    }
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) {
      why = "the score in the file is out of range";
      return false;
    }
  }
  score = int32_t(value);
  return true;
}

std::string HighScoreText(int32_t score) { return std::to_string(score < 0 ? 0 : score) + "\n"; }

int32_t LoadHighScore(const std::string& path, std::string& warning) {
  warning.clear();
  if (path.empty()) {
    warning = "no folder for the high score (" + plat::NoUserFolderReason(plat::UserFolderKind::Data) +
              "); the high score starts at " + std::to_string(NoHighScore);
    return NoHighScore;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    warning = path +
              (errno == ENOENT ? std::string(": no high score kept yet")
                               : ": cannot read the high score (" + std::string(std::strerror(errno)) + ")") +
              "; the high score starts at " + std::to_string(NoHighScore);
    return NoHighScore;
  }
  // A record is a handful of digits; a longer file is not one.
  char buffer[64];
  size_t n = std::fread(buffer, 1, sizeof buffer, f);
  bool failed = std::ferror(f) != 0;
  int readErrno = errno;
  std::fclose(f);
  std::string why;
  int32_t score = NoHighScore;
  if (failed) why = std::string("cannot read the high score (") + std::strerror(readErrno) + ")";
  else if (n == sizeof buffer) why = "the file is too long to hold a score";
  else if (ParseHighScore(std::string(buffer, n), score, why)) return score;
  warning = path + ": " + why + "; the high score starts at " + std::to_string(NoHighScore) +
            " and the file is replaced at the next record";
  return NoHighScore;
}

bool SaveHighScore(const std::string& path, int32_t score, std::string& error) {
  return plat::WriteFileAtomic(path, HighScoreText(score), error, true);
}
