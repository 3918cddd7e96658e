#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

/// What a layer is playing, as a snapshot.
class AnimatorStateInfo {
 public:
  AnimatorStateInfo() = default;
  AnimatorStateInfo(std::string layer, std::string state, float normalized_time, float length, float speed, bool loop)
      : layer_(std::move(layer)),
        state_(std::move(state)),
        normalized_time_(normalized_time),
        length_(length),
        speed_(speed),
        loop_(loop) {}

  /// True for the state's own name or "Layer.State".
  bool IsName(std::string_view name) const;
  const std::string& name() const { return state_; }
  /// Seconds of the state's clip played so far divided by its length; passes 1 at the end of the
  /// first pass and keeps growing (a looping clip's current pass is the fractional part).
  float normalized_time() const { return normalized_time_; }
  float length() const { return length_; }
  float speed() const { return speed_; }
  bool loop() const { return loop_; }

 private:
  std::string layer_, state_;
  float normalized_time_ = 0.0f, length_ = 0.0f, speed_ = 0.0f;
  bool loop_ = false;
};

/// Plays an AnimatorController on its object: parameter values, one current state per layer, poses
/// written to objects below it and clip events sent as messages to its own object.
///
/// The AnimatorSystem advances every enabled animator on an active object once per frame, after
/// Update and the routines and before LateUpdate. Per layer and frame: the state's time advances by
/// the frame's scaled time × `speed` × the state's speed (× its speed parameter), the events passed
/// fire in time order, then at most one transition is taken (any-state transitions first, in file
/// order) and the pose of the resulting state is written. Transitions are cuts. A trigger stays set
/// until a transition that tests it is taken, which consumes it, or ResetTrigger.
///
/// Parameters may be set while the object is inactive and keep their values; disabling the animator
/// (or deactivating its object) sends every layer back to its default state unless
/// `keep_state_on_disable` is set.
class Animator final : public Behaviour {
 public:
  std::shared_ptr<const AnimatorController> controller() const { return controller_; }
  /// Replaces the controller: parameters return to their defaults, layers to their default states.
  void set_controller(std::shared_ptr<const AnimatorController> c);

  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  bool keep_state_on_disable() const { return keep_state_on_disable_; }
  void set_keep_state_on_disable(bool k) { keep_state_on_disable_ = k; }

  // Parameters. An unknown name or a parameter of another type logs a warning and changes nothing
  // (getters then answer 0 / false).
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetBool(std::string_view name, bool value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  int GetInteger(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  bool GetBool(std::string_view name) const;
  /// Whether the trigger is set and not yet consumed.
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  int layer_count() const;
  /// The current state of `layer`; an empty snapshot (matching no name) for a layer that does not exist.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// Transitions are cuts, so a layer is never between two states.
  bool IsInTransition(int /*layer*/) const { return false; }

  /// Enters `state` from `normalized_time` on `layer` (-1: the first layer that has such a state).
  /// Events at the start time fire on the next advance. An unknown state logs a warning.
  void Play(std::string_view state, int layer = -1, float normalized_time = 0.0f);

  /// Advances by `dt` seconds of animation time (before `speed`), fires events, takes transitions
  /// and writes the pose. The AnimatorSystem calls this each frame; tests may call it directly.
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<Animator>& b);

 private:
  struct LayerState {
    int state = 0;
    float time = 0.0f;   // seconds into the state, unwrapped (loops keep counting)
    bool fresh = true;   // just entered: the next advance fires events at its start time
    unsigned entry = 0;  // bumped on every state change, so event handlers' changes are seen
  };
  struct ParamValue {
    int i = 0;
    float f = 0.0f;
    bool b = false;  // bools and triggers
  };
  struct Binding {
    Ref<Transform> transform;
    Ref<Graphic> graphic;
  };

  bool EnsureRuntime() const;
  void ResetLayers() const;
  void ResetParameters() const;
  const AnimatorParameter* FindTyped(std::string_view name, AnimatorParameterType type, const char* op) const;
  int ParamIndex(std::string_view name) const;
  float StateLength(const AnimatorState& s) const;
  float StateRate(const AnimatorState& s) const;
  void EnterState(int layer, int state, float normalized_time);
  bool FireEvents(int layer, float t0, float t1, bool inclusive_start);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float t0, float t1) const;
  void TakeTransitions(int layer, float t0, float t1);
  void ApplyPose(int layer);
  const std::vector<Binding>& BindingsFor(const AnimationClip& clip);

  std::shared_ptr<const AnimatorController> controller_;
  float speed_ = 1.0f;
  bool keep_state_on_disable_ = false;

  // Runtime, rebuilt when the controller changes; mutable so that getters can build it lazily.
  mutable const AnimatorController* built_for_ = nullptr;
  mutable std::vector<ParamValue> params_;
  mutable std::vector<LayerState> layers_;
  mutable std::unordered_map<const AnimationClip*, std::vector<Binding>> bindings_;
  bool registered_ = false;
};

}  // namespace engine
