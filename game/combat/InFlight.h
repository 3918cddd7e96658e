#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {
class Engine;
}

namespace game {

class ArrowController;
class RockController;

/// The arrows and rocks launched in one engine, so that what looks for things in the air (the
/// bot) need not walk the whole stage every frame. An arrow or a rock adds itself when it is
/// launched; the lists hold weak handles and drop what has landed or gone.
class InFlight final : public engine::EngineModule {
 public:
  static InFlight& Of(engine::Engine& engine);

  void Add(ArrowController* arrow);
  void Add(RockController* rock);
  /// What is below `root`, still flying, enabled and active, in `root`'s tree order (depth first,
  /// as GetComponentsInChildren would list them).
  std::vector<ArrowController*> Arrows(const engine::Transform& root);
  std::vector<RockController*> Rocks(const engine::Transform& root);

 private:
  std::vector<engine::Ref<ArrowController>> arrows_;
  std::vector<engine::Ref<RockController>> rocks_;
};

}  // namespace game
