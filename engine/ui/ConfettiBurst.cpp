/*
 * Animates a burst of small child images whose position, turn and fade are functions of elapsed
 * time alone. The children are made once and reused; each enable sets the time back to zero and
 * places them at the start, and each update advances the time and places them again. No motion is
 * accumulated between frames, so a given time gives the same picture at any frame rate.
 */
#include "engine/ui/ConfettiBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float DRAG = 2.4f;  // per second: confetti soon drifts instead of flying
constexpr float PI = 3.14159265f;
}  // namespace

void ConfettiBurst::Describe(TypeBuilder<ConfettiBurst>& b) {
  b.Field("count", &ConfettiBurst::count_)
      .Field("duration", &ConfettiBurst::duration_)
      .Field("speed", &ConfettiBurst::speed_)
      .Field("gravity", &ConfettiBurst::gravity_)
      .Field("pieceSize", &ConfettiBurst::piece_size_)
      .Field("colors", &ConfettiBurst::colors_)
      .Field("seed", &ConfettiBurst::seed_);
}

// k selects an independent draw for piece i. Position uses 0 to 3, angle 4 to 6 and MakePieces 7
// to 11; a new property needs an unused number, or it will vary in step with an existing one.
float ConfettiBurst::Hash(int i, int k) const {
  // A small integer hash to [0, 1): the same piece always gets the same draw.
  std::uint32_t h = static_cast<std::uint32_t>(seed_) * 0x9E3779B1u ^ static_cast<std::uint32_t>(i) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(k) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // Keeps the top 24 bits, which a float holds exactly, so the result never rounds up to 1.
  return static_cast<float>(h >> 8) / 16777216.0f;
}

Vector2 ConfettiBurst::PiecePosition(int i, float t) const {
  // Thrown up in a fan, slowed by the air towards a gentle fall, swaying side to side.
  const float angle = (25.0f + 130.0f * Hash(i, 0)) * PI / 180.0f;
  const float speed = speed_ * (0.55f + 0.6f * Hash(i, 1));
  const float vx = std::cos(angle) * speed, vy = std::sin(angle) * speed;
  // Integral of exp(-DRAG * t): the distance covered per unit of launch speed. It levels off at 1
  // / 2.4, about 0.42 seconds' worth of travel.
  const float slow = (1.0f - std::exp(-DRAG * t)) / DRAG;
  // The steady falling speed where drag balances gravity: 2200 / 2.4, about 917 units per second.
  const float fall = gravity_ / DRAG;
  // The last factor grows from 0 to 1 over the first half second, so all pieces start exactly at
  // the centre.
  const float sway = 28.0f * std::sin(t * (3.0f + 3.0f * Hash(i, 2)) + 6.2832f * Hash(i, 3)) * std::min(1.0f, t * 2.0f);
  return {vx * slow + sway, (vy + fall) * slow - fall * t};
}

float ConfettiBurst::PieceAngle(int i, float t) const {
  const float spin = (220.0f + 520.0f * Hash(i, 4)) * (Hash(i, 5) < 0.5f ? -1.0f : 1.0f);
  return 360.0f * Hash(i, 6) + spin * t;
}

void ConfettiBurst::MakePieces() {
  // Later enables reuse the existing pieces, so count, size and colours take effect only when the
  // pieces are made.
  if (!pieces_.empty() || !game_object()->engine()) return;
  Engine& engine = *game_object()->engine();
  const int n = std::clamp(count_, 0, 400);
  for (int i = 0; i < n; ++i) {
    GameObject* go = engine.CreateGameObject("Confetti" + std::to_string(i), transform());
    auto* rt = go->AddComponent<RectTransform>();
    const float stretch = 0.6f + 0.8f * Hash(i, 7);
    rt->set_size_delta({piece_size_.x * stretch, piece_size_.y});
    auto* img = go->AddComponent<Image>();
    img->set_sprite(Hash(i, 8) < 0.3f ? "circle" : "white");
    // Keeps the pieces out of raycasts, so they do not block clicks on what lies beneath.
    img->set_raycast_target(false);
    if (!colors_.empty())
      img->set_color(
          colors_[static_cast<std::size_t>(Hash(i, 9) * static_cast<float>(colors_.size())) % colors_.size()]);
    Piece p;
    p.transform = go->transform();
    p.image = img;
    p.phase = 6.2832f * Hash(i, 10);
    p.spin = 4.0f + 6.0f * Hash(i, 11);
    pieces_.push_back(p);
  }
}

void ConfettiBurst::Place() {
  // Fully opaque for the first 70 percent: with 2.2 seconds the fade starts at 1.54 and alpha is
  // 0.5 at 1.87.
  const float fade_from = duration_ * 0.7f;
  const float alpha = elapsed_ <= fade_from
                          ? 1.0f
                          : std::max(0.0f, 1.0f - (elapsed_ - fade_from) / std::max(0.01f, duration_ - fade_from));
  for (int i = 0; i < static_cast<int>(pieces_.size()); ++i) {
    Piece& p = pieces_[static_cast<std::size_t>(i)];
    // The index still counts a lost piece, so the others keep their own paths.
    if (!p.transform) continue;
    const Vector2 at = PiecePosition(i, elapsed_);
    p.transform->set_local_position({at.x, at.y, 0.0f});
    p.transform->set_local_euler_angles({0.0f, 0.0f, PieceAngle(i, elapsed_)});
    // Tumbling: the piece shows its edge now and then.
    const float tumble = 0.2f + 0.8f * std::fabs(std::cos(p.phase + p.spin * elapsed_));
    p.transform->set_local_scale({tumble, 1.0f, 1.0f});
    if (p.image) {
      // Only alpha is replaced, so any alpha given in the colour list is overwritten.
      Color c = p.image->color();
      c.a = alpha;
      p.image->set_color(c);
    }
  }
}

void ConfettiBurst::OnEnable() {
  MakePieces();
  elapsed_ = 0.0f;
  Place();
}

void ConfettiBurst::Update() {
  if (elapsed_ >= duration_) return;
  // Clamping makes the last placement fall exactly on the end of the duration, after which updates
  // do nothing.
  elapsed_ = std::min(duration_, elapsed_ + Time::delta_time());
  Place();
}

}  // namespace engine
