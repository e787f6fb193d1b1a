/*
 * Reads, checks and writes the kept high score, a file holding one line of decimal digits.
 * LoadHighScore goes through ReadKept, which opens the file, reads at most 63 bytes and hands them
 * to ParseHighScore; any failure gives NoHighScore and a warning. SaveHighScore makes the folder,
 * locks it, reads the file again and writes only when the new score is higher, replacing the file
 * whole. The assisted record uses the same functions with a path derived from the kept one.
 */
#include "shell/HighScoreFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

std::string KeptHighScorePath;

std::string HighScorePath() {
  // An empty folder gives an empty path, which LoadHighScore reports as having no folder.
  std::string folder = plat::DataFolder();
  return folder.empty() ? "" : folder + "/highscore";
}

bool ParseHighScore(const std::string& text, int32_t& score, std::string& why) {
  // Blanks are trimmed at both ends only, so "  4200\r\n" reads as 4200 while "42 00" fails on the
  // inner blank.
  size_t b = 0, e = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  if (b == e) {
    why = "the file is empty";
    return false;
  }
  // The value is built in 64 bits and checked after every digit, so "2147483648" fails at its last
  // digit before anything can overflow. Leading zeros are fine ("0007" gives 7), and a sign makes
  // the text not a score.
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

// A negative score is written as 0, so the text always parses back.
std::string HighScoreText(int32_t score) { return std::to_string(score < 0 ? 0 : score) + "\n"; }

namespace {

// The record in the file; false with the reason, `opened` when the file
// was there to read.
bool ReadKept(const std::string& path, int32_t& score, std::string& why, bool& opened) {
  std::string cannot;
  std::FILE* f = plat::OpenRegularFile(path, cannot);
  // `opened` is true even when the read below fails, so a file that is there but unreadable or
  // broken is marked for replacement.
  opened = f != nullptr;
  if (!f) {
    why = errno == ENOENT ? "no high score kept yet" : "cannot read the high score (" + cannot + ")";
    return false;
  }
  // A record is a handful of digits; a longer file is not one.
  char buffer[64];
  // A buffer filled to its last byte counts as too long instead of being read further.
  size_t n = std::fread(buffer, 1, sizeof buffer, f);
  bool failed = std::ferror(f) != 0;
  // errno is kept before fclose, which may change it.
  int readErrno = errno;
  std::fclose(f);
  if (failed) why = std::string("cannot read the high score (") + std::strerror(readErrno) + ")";
  else if (n == sizeof buffer) why = "the file is too long to hold a score";
  else return ParseHighScore(std::string(buffer, n), score, why);
  return false;
}

std::string FolderOf(const std::string& path) {
  // Either separator counts: "highscore" gives ".", "/highscore" gives "/", and "a/b/highscore"
  // gives "a/b".
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int32_t LoadHighScore(const std::string& path, std::string& warning) {
  warning.clear();
  if (path.empty()) {
    warning = "no folder for the high score (" + plat::NoUserFolderReason(plat::UserFolderKind::Data) +
              "); the high score starts at " + std::to_string(NoHighScore);
    return NoHighScore;
  }
  std::string why;
  bool opened = false;
  int32_t score = NoHighScore;
  if (ReadKept(path, score, why, opened)) return score;
  warning = path + ": " + why + "; the high score starts at " + std::to_string(NoHighScore);
  if (opened) warning += " and the file is replaced at the next record";
  return NoHighScore;
}

bool SaveHighScore(const std::string& path, int32_t score, std::string& error, int32_t* kept) {
  const std::string folder = FolderOf(path);
  if (!plat::MakeFolders(folder, error)) return false;
  // Another game may have kept a better record since this one read the file
  // at its start: look again, with the folder to ourselves.
  plat::FolderLock lock(folder);
  if (!lock.Held()) {
    error = lock.Error();
    return false;
  }
  int32_t there = 0;
  std::string why;
  bool opened = false;
  // A readable record at least as high is left alone and reported through `kept`, so an equal
  // score writes nothing. A missing or broken file counts as lower and is overwritten.
  if (ReadKept(path, there, why, opened) && there >= score) {
    if (kept) *kept = there;
    return true;
  }
  if (kept) *kept = score;
  // The lock object stays in scope across this write.
  return plat::WriteFileAtomic(path, HighScoreText(score), error);
}

// An empty path stays empty, so a game that keeps no record keeps no assisted one either.
std::string AssistedHighScorePath(const std::string& kept) { return kept.empty() ? "" : kept + "-assisted"; }
