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

std::vector<uint8_t> BuiltStage(int n) {
  std::vector<uint8_t> bytes;
  char path[64];
  std::snprintf(path, sizeof path, "%s/dat/MzMap%02d.dat", YZ_DATA_DIR, n);
  EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
  return bytes;
}

std::vector<KeyRun> ClearingRun(int n) {
  char path[96];
  std::snprintf(path, sizeof path, "%s/data/stages/keys/MzMap%02d.keys", YZ_SOURCE_DIR, n);
  std::vector<KeyRun> runs;
  std::string error;
  EXPECT_TRUE(ParseKeyScript(ReadText(path), runs, error)) << error;
  return runs;
}

}  // namespace yztest
