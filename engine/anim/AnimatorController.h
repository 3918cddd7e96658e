#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Resources;

enum class AnimatorParameterType { Int, Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  int default_int = 0;
  float default_float = 0.0f;
  bool default_bool = false;
};

/// One test of a transition against a parameter.
struct AnimatorCondition {
  enum class Mode { If, IfNot, Equals, NotEquals, Greater, Less };
  int parameter = -1;  // index into AnimatorController::parameters
  Mode mode = Mode::If;
  float threshold = 0.0f;  // ints compare against its integral value
};

struct AnimatorTransition {
  int destination = -1;                       // state index within the layer
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool has_exit_time = false;
  float exit_time = 1.0f;  // normalized time of the source state
  float duration = 0.0f;   // kept for content; the switch itself is a cut
  bool fixed_duration = true;
  float offset = 0.0f;                 // normalized start time in the destination
  bool can_transition_to_self = true;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state, 1 s long
  float speed = 1.0f;
  int speed_parameter = -1;  // float parameter multiplying `speed`, or -1
  std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
  std::string name;
  int default_state = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> any_state_transitions;  // checked before the current state's

  int FindState(std::string_view state_name) const;
};

/// An animator-controller asset: parameters and layered state machines. Immutable once loaded;
/// each Animator keeps its own parameter values and current states.
///
/// File format (JSON):
/// {"parameters": [{"name": "Speed", "type": "int" | "float" | "bool" | "trigger", "default": v}],
///  "layers": [{"name": "Base Layer", "defaultState": "Idle" (default: the first state),
///    "states": [{"name": "Idle", "clip": "Anim/X/Idle" | null, "speed": 1, "speedParameter": "Speed",
///                "transitions": [transition, ...]}],
///    "anyStateTransitions": [transition, ...]}]}
/// transition: {"to": "State", "conditions": [{"parameter": "P", "mode": "if" | "ifNot" | "equals" |
///   "notEquals" | "greater" | "less", "value": n}], "hasExitTime": bool, "exitTime": normalized,
///   "duration": d, "fixedDuration": bool, "offset": normalized, "canTransitionToSelf": bool}
/// A condition's mode defaults to "if" for bool and trigger parameters; triggers accept only "if",
/// bools "if" and "ifNot", floats "greater" and "less".
class AnimatorController {
 public:
  std::string name;  // resource path
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  /// Index of the parameter called `param_name`, or -1.
  int FindParameter(std::string_view param_name) const;

  static std::shared_ptr<AnimatorController> LoadFromResources(Resources& r, const std::string& path);
  /// Parses controller JSON text; clips load through `r`. `file` names it in errors. Throws LoadError.
  static std::shared_ptr<AnimatorController> FromText(std::string_view text, const std::string& file, Resources& r);
};

}  // namespace engine
