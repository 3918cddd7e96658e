#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace fuzzing {

/// A component with one field of every serialised kind, so the template harnesses reach every
/// field reader whichever game types exist. Each frame it follows its references, so a reference
/// that outlives its target shows up under the sanitizers.
class FuzzProbe : public engine::Behaviour {
 public:
  enum class Mode { Off = 0, On = 1, Auto = 2 };

  float speed = 0.0f;
  double weight = 0.0;
  int count = 0;
  unsigned char small = 0;
  bool flag = false;
  std::string label;
  Mode mode = Mode::Off;
  engine::Vector2 size;
  engine::Vector3 offset;
  engine::Vector4 extra;
  engine::Rect area;
  engine::Quaternion turn;
  engine::Color tint;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> anchor;
  engine::Ref<FuzzProbe> peer;
  std::vector<engine::Ref<engine::Transform>> others;
  std::vector<float> curve;
  std::vector<std::string> names;
  std::shared_ptr<const engine::TextAsset> text;
  std::shared_ptr<const engine::Template> spawn;

  void Awake() override;
  void Update() override;
  void Ping() { ++pings_; }
  void PingWith(int v) { pings_ += v; }

  static void Describe(engine::TypeBuilder<FuzzProbe>& b);

 private:
  long pings_ = 0;
  std::size_t seen_ = 0;
  bool spawned_ = false;
  void Follow();
};

/// Stands in for the engine tests' probe type, so the test templates under assets/Test (the only
/// nested templates until the game's prefabs land) build in the fuzz engine too.
class FuzzTestProbe : public FuzzProbe {};

}  // namespace fuzzing
