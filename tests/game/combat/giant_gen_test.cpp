// The committed giant assets are what app/tools/giantgen writes today.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tools/giantgen/GiantGen.h"

namespace {

// Regenerates the assets in memory and compares each one byte for byte with its committed .json.
// Files are read in binary so that newline translation can't alter the comparison, and an
// unreadable file counts as stale too.
TEST(GiantGen, CommittedOutputIsCurrent) {
  const std::filesystem::path root = TALLORDER_TEST_ASSET_DIR;
  int stale = 0;
  for (const auto& [path, json] : giantgen::Generate()) {
    std::ifstream in(root / (path + ".json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || text.str() != giantgen::Text(json)) {
      ADD_FAILURE() << path << ".json is missing or stale: run app/tools/giantgen (see its main.cpp)";
      ++stale;
    }
  }
  EXPECT_EQ(stale, 0);
}

}  // namespace
