/*
 * Builds a flat ribbon mesh along a list of points, one quad per segment, and gives it to the
 * object's MeshFilter. Build makes the geometry for both kinds of line; its callers differ only in
 * the texture coordinates they supply. The Create functions build a mesh and pass it to Assign.
 */
#include "game/present/DynamicLine.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFilter.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// Builds the quads; `uvs(i, out)` appends the four texture coordinates of segment i.
engine::Mesh Build(const std::vector<Vector3>& pos_list, Vector3 up_vec, float wd, Vector3 offset,
                   const std::function<void(int, std::vector<Vector2>&)>& uvs) {
  engine::Mesh g;
  g.name = "DynamicLine";
  // A single point makes no segment; the empty mesh is still assigned, which replaces the earlier
  // line.
  if (pos_list.size() < 2) return g;
  const float h = wd / 2.0f;
  const std::size_t segments = pos_list.size() - 1;
  g.vertices.reserve(segments * 4);
  g.normals.reserve(segments * 4);
  g.uv.reserve(segments * 4);
  g.triangles.reserve(segments * 6);
  Vector3 prev_side = DynamicLine::CalcSideVec(pos_list[0], pos_list[1], up_vec);
  for (std::size_t i = 1; i < pos_list.size(); ++i) {
    const Vector3 side = DynamicLine::CalcSideVec(pos_list[i - 1], pos_list[i], up_vec);
    const auto k = static_cast<std::int32_t>(g.vertices.size());
    // A quad starts with the previous segment's side and ends with its own, so neighbours share
    // both corner positions at a joint and leave no gap.
    g.vertices.push_back(pos_list[i - 1] - prev_side * h + offset);
    g.vertices.push_back(pos_list[i - 1] + prev_side * h + offset);
    g.vertices.push_back(pos_list[i] - side * h + offset);
    g.vertices.push_back(pos_list[i] + side * h + offset);
    // Must append exactly four pairs, in the order of the vertices above, or later quads get the
    // wrong coordinates.
    uvs(static_cast<int>(i), g.uv);
    for (int n = 0; n < 4; ++n) g.normals.push_back(up_vec);
    g.triangles.insert(g.triangles.end(), {k + 1, k + 2, k, k + 1, k + 3, k + 2});
    prev_side = side;
  }
  return g;
}

}  // namespace

Vector3 DynamicLine::CalcSideVec(Vector3 p_0, Vector3 p_1, Vector3 up_vec) {
  // The points must differ and up_vec must not run along the segment, or the cross product is
  // zero.
  return Vector3::Cross((p_1 - p_0).normalized(), up_vec.normalized()).normalized();
}

engine::Mesh DynamicLine::BuildLine(const std::vector<Vector3>& pos_list, Vector3 up_vec, float wd, Vector3 offset,
                                    int skip_num) {
  // A negative skip count would make the period zero or negative; it means "no gaps".
  const int period = std::max(skip_num, 0) + 1;
  return Build(pos_list, up_vec, wd, offset, [period](int i, std::vector<Vector2>& uv) {
    // Segments count from 1: with skip_num 2 the period is 3, so segments 3, 6 and 9 carry the
    // whole texture and those between hold v at 1.
    if (i % period == 0) {
      uv.insert(uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    } else {
      uv.insert(uv.end(), {{0, 1}, {1, 1}, {0, 1}, {1, 1}});
    }
  });
}

engine::Mesh DynamicLine::BuildLineRepeat(const std::vector<Vector3>& pos_list, Vector3 up_vec, float wd,
                                          Vector3 offset, float tex_scale) {
  return Build(pos_list, up_vec, wd, offset, [tex_scale](int i, std::vector<Vector2>& uv) {
    // v runs on across joints whatever the segment lengths: with tex_scale 0.5, segment 1 covers 0
    // to 0.5 and segment 2 covers 0.5 to 1.
    const float v = static_cast<float>(i - 1) * tex_scale;
    uv.insert(uv.end(), {{0, v}, {1, v}, {0, v + tex_scale}, {1, v + tex_scale}});
  });
}

void DynamicLine::CreateLine(const std::vector<Vector3>& pos_list, Vector3 up_vec, float wd, Vector3 offset,
                             int skip_num) {
  Assign(BuildLine(pos_list, up_vec, wd, offset, skip_num));
}

void DynamicLine::CreateLineRepeat(const std::vector<Vector3>& pos_list, Vector3 up_vec, float wd, Vector3 offset,
                                   float tex_scale) {
  Assign(BuildLineRepeat(pos_list, up_vec, wd, offset, tex_scale));
}

void DynamicLine::Assign(engine::Mesh m) {
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) {
    engine::Log::Error("DynamicLine: no MeshFilter on \"" + name() + "\"");
    return;
  }
  filter->set_mesh(std::move(m));
}

}  // namespace game
