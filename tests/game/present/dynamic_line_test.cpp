// Ribbon meshes from polylines: vertex positions, texture coordinates and triangles.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshFilter.h"
#include "game/present/DynamicLine.h"
#include "tests/support/SceneFixture.h"

using engine::Vector2;
using engine::Vector3;
using game::DynamicLine;

namespace {

// The label and index go into the failure message, because the loops below call this for many
// vertices.
void ExpectVec(Vector3 got, Vector3 want, const char* what, std::size_t i) {
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what << " " << i;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what << " " << i;
}

void ExpectUvs(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
  // A size mismatch leaves this helper before the loop can index past the shorter list. It does
  // not stop the calling test, which goes on with its next check.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "uv " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "uv " << i;
  }
}

TEST(DynamicLineTest, SideVectorIsUnitCrossOfDirectionAndUp) {
  // The direction (0, 0, 5) crossed with up (0, 3, 0) is (-15, 0, 0), which normalises to (-1, 0,
  // 0). Neither the segment length nor the length of the up vector affects the result.
  ExpectVec(DynamicLine::CalcSideVec({0, 0, 0}, {0, 0, 5}, {0, 3, 0}), {-1, 0, 0}, "side", 0);
  ExpectVec(DynamicLine::CalcSideVec({1, 0, 1}, {4, 0, 1}, {0, 1, 0}), {0, 0, 1}, "side", 1);
  // Degenerate segment or up vector: zero.
  ExpectVec(DynamicLine::CalcSideVec({1, 2, 3}, {1, 2, 3}, {0, 1, 0}), {0, 0, 0}, "side", 2);
  ExpectVec(DynamicLine::CalcSideVec({0, 0, 0}, {1, 0, 0}, {0, 0, 0}), {0, 0, 0}, "side", 3);
}

TEST(DynamicLineTest, RibbonAlongBentPolyline) {
  // Forward 2, then right 2; width 1; lifted by 0.5.
  const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}};
  // Each point yields a pair of vertices: point + offset - side * width / 2, then the same with a
  // plus. At the last point the side is (0, 0, 1), so z = 2 becomes 1.5 and 2.5.
  engine::Mesh g = DynamicLine::BuildLine(path, {0, 1, 0}, 1.0f, {0, 0.5f, 0}, 0);
  const std::vector<Vector3> want = {
      // segment 1: side (-1, 0, 0) at both ends
      {0.5f, 0.5f, 0},
      {-0.5f, 0.5f, 0},
      {0.5f, 0.5f, 2},
      {-0.5f, 0.5f, 2},
      // segment 2: starts with the previous side, ends with its own (0, 0, 1)
      {0.5f, 0.5f, 2},
      {-0.5f, 0.5f, 2},
      {2, 0.5f, 1.5f},
      {2, 0.5f, 2.5f},
  };
  // Two segments with four vertices each. The pairs at the bend coincide in position but are
  // stored twice, which lets each segment have its own texture coordinates.
  ASSERT_EQ(g.vertices.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) ExpectVec(g.vertices[i], want[i], "vertex", i);
  ASSERT_EQ(g.normals.size(), 8u);
  for (std::size_t i = 0; i < g.normals.size(); ++i) ExpectVec(g.normals[i], {0, 1, 0}, "normal", i);
  // Every segment uses the pattern 1 2 0, 1 3 2 on top of its first vertex, so the second segment,
  // starting at 4, gives 5 6 4, 5 7 6. The order within a triple decides which way the face looks.
  EXPECT_EQ(g.triangles, (std::vector<std::int32_t>{1, 2, 0, 1, 3, 2, 5, 6, 4, 5, 7, 6}));
  // skip_num 0: every segment carries the whole texture.
  ExpectUvs(g.uv, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}});
}

// Five points make four segments and therefore 16 coordinates. In the repeating form, segment k
// runs from v = (k - 1) * tex_scale to k * tex_scale, so with 0.5 the line ends at v = 2 and does
// not restart at each segment.
TEST(DynamicLineTest, DashesAndRepeatingTexture) {
  const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
  const std::vector<Vector2> full = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  // All four corners have v = 1, so the segment keeps its geometry but samples a single texture
  // row. Counting segments from 1, the full texture falls on each multiple of skip_num + 1: 2 and
  // 4 for a count of 1, only 3 for a count of 2.
  const std::vector<Vector2> top = {{0, 1}, {1, 1}, {0, 1}, {1, 1}};
  auto concat = [](std::initializer_list<std::vector<Vector2>> parts) {
    std::vector<Vector2> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };

  // skip_num 1: segments 2 and 4 carry the texture, 1 and 3 show only its top row.
  ExpectUvs(DynamicLine::BuildLine(path, {0, 1, 0}, 0.2f, {}, 1).uv, concat({top, full, top, full}));
  // skip_num 2: only segment 3; a negative count means no gaps.
  ExpectUvs(DynamicLine::BuildLine(path, {0, 1, 0}, 0.2f, {}, 2).uv, concat({top, top, full, top}));
  ExpectUvs(DynamicLine::BuildLine(path, {0, 1, 0}, 0.2f, {}, -3).uv, concat({full, full, full, full}));

  // Repeat: v runs along the line, tex_scale per segment.
  ExpectUvs(DynamicLine::BuildLineRepeat(path, {0, 1, 0}, 0.2f, {}, 0.5f).uv, {{0, 0},
                                                                               {1, 0},
                                                                               {0, 0.5f},
                                                                               {1, 0.5f},
                                                                               {0, 0.5f},
                                                                               {1, 0.5f},
                                                                               {0, 1},
                                                                               {1, 1},
                                                                               {0, 1},
                                                                               {1, 1},
                                                                               {0, 1.5f},
                                                                               {1, 1.5f},
                                                                               {0, 1.5f},
                                                                               {1, 1.5f},
                                                                               {0, 2},
                                                                               {1, 2}});
}

using DynamicLineSceneTest = testing_support::SceneFixture;

TEST_F(DynamicLineSceneTest, RibbonGoesToMeshFilterFacingUp) {
  auto* go = engine().CreateGameObject("Path");
  auto* filter = go->AddComponent<engine::MeshFilter>();
  auto* line = go->AddComponent<DynamicLine>();
  // Four points give three segments, hence 12 vertices and 6 triangles (18 indices). The diagonal
  // middle part brings bends into the facing check below.
  line->CreateLine({{0, 0, 0}, {0, 0, 3}, {2, 0, 5}, {2, 0, 9}}, {0, 1, 0}, 0.5f, {}, 1);
  ASSERT_NE(filter->mesh(), nullptr);
  // Valid for the checks on this first line only. The later CreateLine() call may replace the
  // mesh, so the test then asks the filter again.
  const engine::Mesh& m = *filter->mesh();
  EXPECT_EQ(m.Check(), "");
  EXPECT_EQ(m.vertices.size(), 12u);
  ASSERT_EQ(m.triangles.size(), 18u);
  // Every triangle's front face looks along the up vector.
  for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
    // For the first triangle of the bent ribbon above (vertices 1, 2, 0) the edges are (1, 0, 2)
    // and (1, 0, 0), whose cross product has y = 2. A reversed triangle would give a negative
    // value and a collapsed one zero, and both fail.
    Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
    EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), {0, 1, 0}), 0.0f) << "triangle " << t / 3;
  }

  // A single point makes an empty mesh; without a filter the failure is reported.
  line->CreateLine({{0, 0, 0}}, {0, 1, 0}, 2.0f, {}, 0);
  EXPECT_TRUE(filter->mesh()->vertices.empty());
  EXPECT_TRUE(filter->mesh()->triangles.empty());
  auto* bare = engine().CreateGameObject("Bare")->AddComponent<DynamicLine>();
  // The two points form a valid segment, so the missing filter is the only reason for the error.
  // The call must log it and return.
  bare->CreateLineRepeat({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, 1.0f, {}, 1.0f);
  EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "DynamicLine: no MeshFilter on \"Bare\""));
}

}  // namespace
