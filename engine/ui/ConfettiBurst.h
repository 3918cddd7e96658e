#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {

class Image;
class Transform;

/// A burst of confetti thrown up from the middle of its rectangle each time its object becomes
/// active: `count` small pieces in the `colors`, flying out, tumbling and falling under gravity,
/// and fading out over `duration` seconds of game time. The pieces are child images made on the
/// first enable; their paths come from the piece's index and `seed` alone, so every burst looks
/// the same (pictures and replays repeat) and the engine's random draws are left alone.
class ConfettiBurst : public Behaviour {
 public:
  int count() const { return count_; }
  float duration() const { return duration_; }
  /// Seconds since the burst began (clamped to the duration once it is over).
  float elapsed() const { return elapsed_; }
  /// Where piece `i` is at `t` seconds, in the rectangle's own units (centre at the origin), and
  /// its turn in degrees.
  Vector2 PiecePosition(int i, float t) const;
  float PieceAngle(int i, float t) const;

  void OnEnable() override;
  void Update() override;

  static void Describe(TypeBuilder<ConfettiBurst>& b);

 private:
  struct Piece {
    Vector2 velocity;  // units per second
    float spin;        // degrees per second
    float phase;
    Ref<Transform> transform;
    Ref<Image> image;
  };
  void MakePieces();
  void Place();
  float Hash(int i, int k) const;

  int count_ = 48;
  float duration_ = 2.2f;
  float speed_ = 1400.0f;  // units per second at launch, before the per-piece spread
  float gravity_ = 2200.0f;
  Vector2 piece_size_{26.0f, 14.0f};
  std::vector<Color> colors_{Color(1.0f, 0.84f, 0.04f, 1.0f), Color(1.0f, 0.27f, 0.23f, 1.0f),
                             Color(0.2f, 0.78f, 0.35f, 1.0f), Color(0.04f, 0.52f, 1.0f, 1.0f),
                             Color(1.0f, 1.0f, 1.0f, 1.0f)};
  std::int32_t seed_ = 1;
  std::vector<Piece> pieces_;
  float elapsed_ = 0.0f;
};

}  // namespace engine
