#pragma once
#include <string>

#include "engine/core/Behaviour.h"

namespace game {

/// Marks a stage template that introduces something: while the template is played for the first
/// time (before the list of stages repeats), the stage hints show a short "NEW!" card at the
/// stage's start with `thing` (what is new, a few words) over `text` (one line on what to do about
/// it). Put it on a child of the stage template that carries nothing else; a card with an empty
/// `thing` is not shown.
class StageIntro : public engine::Behaviour {
 public:
  std::string thing;
  std::string text;

  static void Describe(engine::TypeBuilder<StageIntro>& b);
};

}  // namespace game
