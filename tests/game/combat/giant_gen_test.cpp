// The committed giant assets are what app/tools/giantgen writes today.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tools/giantgen/GiantGen.h"
#include "game/combat/DestroyBodyParts.h"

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

// A limb's parent has a cut surface at their joint that must stay hidden while the limb is on,
// however the limb bends: seen from the joint, the limb's skin must reach beyond that surface in
// every direction (a bend only turns the limb about the joint), so that no turn of the limb
// uncovers it. The head is left out: it only
// turns to look, and its neck's cap sits deep inside it.
struct Tri {
  giantgen::V3 a, b, c;
};

giantgen::V3 Sub(giantgen::V3 p, giantgen::V3 q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
giantgen::V3 Cross(giantgen::V3 p, giantgen::V3 q) {
  return {p.y * q.z - p.z * q.y, p.z * q.x - p.x * q.z, p.x * q.y - p.y * q.x};
}
double Dot(giantgen::V3 p, giantgen::V3 q) { return p.x * q.x + p.y * q.y + p.z * q.z; }
double Length(giantgen::V3 p) { return std::sqrt(Dot(p, p)); }

// The farthest hit of the ray from the origin along `d` with the triangles (0 for none).
double FarthestHit(giantgen::V3 d, const std::vector<Tri>& tris) {
  double best = 0;
  for (const Tri& t : tris) {
    const giantgen::V3 e1 = Sub(t.b, t.a), e2 = Sub(t.c, t.a), p = Cross(d, e2);
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-12) continue;
    const giantgen::V3 s{-t.a.x, -t.a.y, -t.a.z};
    const double u = Dot(s, p) / det;
    if (u < 0 || u > 1) continue;
    const giantgen::V3 q = Cross(s, e1);
    const double v = Dot(d, q) / det;
    if (v < 0 || u + v > 1) continue;
    const double dist = Dot(e2, q) / det;
    if (dist > 0) best = std::max(best, dist);
  }
  return best;
}

std::vector<giantgen::V3> Points(const nlohmann::ordered_json& mesh) {
  std::vector<giantgen::V3> out;
  for (const auto& v : mesh["vertices"]) out.push_back({v[0].get<double>(), v[1].get<double>(), v[2].get<double>()});
  return out;
}

TEST(GiantGen, EveryJointHidesItsParentsCutSurfaceAtAnyBend) {
  using giantgen::Bones;
  for (const giantgen::Kind& k : giantgen::Kinds()) {
    for (const game::LimbRow& row : game::LIMB_TABLE) {
      if (std::string_view(row.bone) == "spine.005") continue;
      SCOPED_TRACE(k.name + " " + std::string(row.bone));
      const int child = giantgen::BoneIndex(row.bone);
      ASSERT_GE(child, 0);
      // The nearest ancestor with a piece, and the joint in that bone's space.
      giantgen::V3 joint = Bones()[static_cast<std::size_t>(child)].offset;
      int parent = Bones()[static_cast<std::size_t>(child)].parent;
      while (!*Bones()[static_cast<std::size_t>(parent)].piece) {
        const giantgen::V3 o = Bones()[static_cast<std::size_t>(parent)].offset;
        joint = {joint.x + o.x, joint.y + o.y, joint.z + o.z};
        parent = Bones()[static_cast<std::size_t>(parent)].parent;
      }
      const auto parent_shape = giantgen::ShapeOf(Bones()[static_cast<std::size_t>(parent)].piece, k);
      const auto child_shape = giantgen::ShapeOf(Bones()[static_cast<std::size_t>(child)].piece, k);
      double reach = 0;  // how far the parent's cap at this joint reaches from it
      for (const giantgen::V3& p : Points(parent_shape.cut.ToJson(1.0))) {
        const double d = Length(Sub(p, joint));
        if (d < 0.8) reach = std::max(reach, d);
      }
      ASSERT_GT(reach, 0.0) << "no cut surface at the joint";
      const auto skin = child_shape.skin.ToJson(1.0);
      const std::vector<giantgen::V3> v = Points(skin);
      std::vector<Tri> tris;
      for (std::size_t i = 0; i + 2 < skin["triangles"].size(); i += 3)
        tris.push_back({v[skin["triangles"][i].get<std::size_t>()], v[skin["triangles"][i + 1].get<std::size_t>()],
                        v[skin["triangles"][i + 2].get<std::size_t>()]});
      // Directions evenly over the sphere.
      const int n = 200;
      double cover = 1e30;  // the least reach of the skin over all directions
      for (int i = 0; i < n; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - y * y), a = i * 2.399963229728653;
        cover = std::min(cover, FarthestHit({r * std::cos(a), y, r * std::sin(a)}, tris));
      }
      EXPECT_GT(cover, reach) << "in some direction the limb's skin reaches " << cover
                              << " from the joint, its parent's cap " << reach;
    }
  }
}
