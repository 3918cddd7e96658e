// The committed meshes of the effects, props and gun are what app/tools/fxgen writes today, and
// each one is a mesh the engine draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tools/fxgen/FxGen.h"

namespace {

TEST(FxGen, CommittedOutputIsCurrent) {
  const std::filesystem::path root = TALLORDER_TEST_ASSET_DIR;
  int stale = 0;
  for (const auto& [path, json] : fxgen::Generate()) {
    std::ifstream in(root / (path + ".json"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || text.str() != fxgen::Text(json)) {
      ADD_FAILURE() << path << ".json is missing or stale: run app/tools/fxgen (see its main.cpp)";
      ++stale;
    }
  }
  EXPECT_EQ(stale, 0);
}

// Every triangle's front face looks away from the middle of its solid, so nothing is culled
// from outside; flat pieces (rings, flashes, fletching) have both faces.
TEST(FxGen, SolidsFaceOutward) {
  for (const auto& [name, mesh] :
       {std::pair{"rock", fxgen::Rock(5)}, std::pair{"chunk", fxgen::Chunk(11, {0.5, 0.4, 0.4})},
        std::pair{"puff", fxgen::Puff()}, std::pair{"spark", fxgen::Spark()}}) {
    const fxgen::Json j = mesh.ToJson();
    const auto& v = j["vertices"];
    const auto& t = j["triangles"];
    ASSERT_FALSE(t.empty()) << name;
    int inward = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      auto p = [&](std::size_t k) {
        const auto& a = v[t[i + k].get<int>()];
        return fxgen::P{a[0].get<double>(), a[1].get<double>(), a[2].get<double>()};
      };
      const fxgen::P a = p(0), b = p(1), c = p(2);
      const fxgen::P mid = (a + b + c) * (1.0 / 3.0);
      if (fxgen::Dot(fxgen::Cross(b - a, c - a), mid) < -1e-9) ++inward;
    }
    EXPECT_EQ(inward, 0) << name;
  }
}

}  // namespace
