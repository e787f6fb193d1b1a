/*
 * Finds the game's built stage files and recorded key scripts under the folders the build defines
 * and reads them whole; a failed read or parse marks the test failed and hands back an empty or
 * partial result, so the test goes on.
 */
#include "support/ShippedFiles.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/Files.h"

namespace yztest {

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

std::string NumberedStagePath(const std::string& folder, int n, const char* suffix) {
  char name[32];
  // The number takes at least two digits: 7 gives MzMap07, 12 gives MzMap12.
  std::snprintf(name, sizeof name, "MzMap%02d", n);
  return folder + "/" + name + suffix;
}

std::vector<uint8_t> BuiltStage(int n) {
  std::vector<uint8_t> bytes;
  const std::string path = NumberedStagePath(std::string(YZ_DATA_DIR) + "/dat", n, ".dat");
  EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

std::vector<KeyRun> ClearingRun(int n) {
  const std::string path = NumberedStagePath(std::string(YZ_SOURCE_DIR) + "/data/stages/keys", n, ".keys");
  std::vector<KeyRun> runs;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(ReadText(path), runs, error)) << error;
  return runs;
}

}  // namespace yztest
