#pragma once
#include <optional>

#include "engine/assets/FieldCodec.h"
#include "engine/core/Color.h"
#include "engine/core/Vector2.h"

namespace engine {

/// Darkening towards the edges of the picture.
struct VignetteSettings {
  bool enabled = true;
  /// 0 (none) to 1 (strongest).
  float intensity = 0.0f;
  Color color = Color::black();
  float smoothness = 0.2f;
  Vector2 center{0.5f, 0.5f};
};

/// The effect settings a post-processing volume applies. An effect the profile does not carry is
/// absent (its TryGet gives null).
class PostProcessProfile {
 public:
  std::optional<VignetteSettings> vignette;

  VignetteSettings* TryGetVignette() { return vignette ? &*vignette : nullptr; }
  const VignetteSettings* TryGetVignette() const { return vignette ? &*vignette : nullptr; }
};

/// Written as {"vignette": {"enabled", "intensity", "color", "smoothness", "center"}}; keys left
/// out keep their defaults, unknown keys are errors.
template <>
struct FieldCodec<PostProcessProfile> {
  static void Read(const Json& j, PostProcessProfile& v, ReadContext& ctx);
  static void Copy(const PostProcessProfile& s, PostProcessProfile& d, const CloneContext&) { d = s; }
};

}  // namespace engine
