#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/Mesh.h"

namespace game {

/// Turns a polyline into a flat ribbon mesh (one quad per segment) on the object's mesh filter:
/// a path line, dashed (CreateLine) or with a texture repeating along it (CreateLineRepeat).
class DynamicLine : public engine::Behaviour {
 public:
  /// A ribbon of width `wd` along `pos_list`, facing `up_vec`, shifted by `offset`. Segment i
  /// (1-based) carries the whole texture when i is a multiple of skip_num + 1 and only its top row
  /// otherwise, which draws a dashed line. Fewer than two points give an empty mesh. The mesh goes
  /// to the object's MeshFilter (an error is logged when there is none).
  void CreateLine(const std::vector<engine::Vector3>& pos_list, engine::Vector3 up_vec, float wd,
                  engine::Vector3 offset, int skip_num);
  /// As CreateLine, but the texture runs along the line, `tex_scale` of it per segment.
  void CreateLineRepeat(const std::vector<engine::Vector3>& pos_list, engine::Vector3 up_vec, float wd,
                        engine::Vector3 offset, float tex_scale);
  /// Unit vector across the segment p_0 -> p_1, perpendicular to `up_vec`; zero when either
  /// direction is shorter than 1e-5.
  static engine::Vector3 CalcSideVec(engine::Vector3 p_0, engine::Vector3 p_1, engine::Vector3 up_vec);

  /// The meshes the two Create calls build, without a scene object. The quads face `up_vec`.
  static engine::Mesh BuildLine(const std::vector<engine::Vector3>& pos_list, engine::Vector3 up_vec, float wd,
                                engine::Vector3 offset, int skip_num);
  static engine::Mesh BuildLineRepeat(const std::vector<engine::Vector3>& pos_list, engine::Vector3 up_vec, float wd,
                                      engine::Vector3 offset, float tex_scale);

 private:
  void Assign(engine::Mesh m);
};

}  // namespace game
