#pragma once
#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {
class CanvasScaler;
}

namespace game::Lib {

/// A spacer panel the size of one unsafe margin of the display (the band above, below, left or
/// right of the safe area), in the root canvas's reference units; re-applied when the screen size
/// changes.
class SafeSpace : public engine::Behaviour {
 public:
  enum class SafeAreaType : std::int32_t { Top = 0, Bottom = 1, Left = 2, Right = 3 };

  /// `safeAreaType` is written by name ("Top") or number.
  static void Describe(engine::TypeBuilder<SafeSpace>& b);

  /// The margin on that side in pixels (horizontal, vertical); (0, 0) for any other value.
  static engine::Vector2 GetSize(SafeAreaType safeAreaType);
  /// GetSize as fractions of the screen.
  static engine::Vector2 GetSizeScale(SafeAreaType safeAreaType);
  /// GetSizeScale in the scaler's reference resolution, or in pixels without a scaler.
  static engine::Vector2 GetSizeScaledByCanvasScale(const engine::CanvasScaler* canvasScaler,
                                                    SafeAreaType safeAreaType);

  void Update() override;

  SafeAreaType safeAreaType = SafeAreaType::Top;
  std::int32_t pre_w = 0;
  std::int32_t pre_h = 0;
};

}  // namespace game::Lib

namespace engine {
ENGINE_NAMED_ENUM_CODEC(game::Lib::SafeSpace::SafeAreaType, {"Top", game::Lib::SafeSpace::SafeAreaType::Top},
                        {"Bottom", game::Lib::SafeSpace::SafeAreaType::Bottom},
                        {"Left", game::Lib::SafeSpace::SafeAreaType::Left},
                        {"Right", game::Lib::SafeSpace::SafeAreaType::Right})
}  // namespace engine
