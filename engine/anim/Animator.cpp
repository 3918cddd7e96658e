/*
 * Plays the layers of an AnimatorController on a game object. Advance takes the layers in order:
 * it moves the state's time on, fires the clip events passed, takes at most one transition and
 * writes the pose, so a later layer overwrites an earlier one on the same property. Transitions
 * switch at once, without blending. Parameters and layer states are kept by index parallel to the
 * controller's lists and rebuilt by EnsureRuntime when the controller changes. Event handlers and
 * activation run outside code that may disable or destroy the animator or change its state, so
 * references and state must be checked again afterwards.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// A frame that spans more passes of a looping clip than this (a huge speed) fires the events of the
// last passes only, so a bad speed value cannot stall the frame.
constexpr long MAX_PASSES_PER_ADVANCE = 64;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Int: return "an int";
    case AnimatorParameterType::Float: return "a float";
    case AnimatorParameterType::Bool: return "a bool";
    case AnimatorParameterType::Trigger: return "a trigger";
  }
  return "a parameter";
}

}  // namespace

// Accepts the state's name alone or "layer.state". For layer "Base" and state "Idle" the second
// form must be 4 + 1 + 4 = 9 characters long; that length test comes first, so the index of the
// dot is within the name. An info without a state matches no name, not even an empty one.
bool AnimatorStateInfo::IsName(std::string_view name) const {
  if (state_.empty()) return false;
  if (name == state_) return true;
  return name.size() == layer_.size() + 1 + state_.size() && name.substr(0, layer_.size()) == layer_ &&
         name[layer_.size()] == '.' && name.substr(layer_.size() + 1) == state_;
}

void Animator::Describe(TypeBuilder<Animator>& b) {
  b.Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed_)
      .Field("keepStateOnDisable", &Animator::keep_state_on_disable_);
}

// --- runtime ----------------------------------------------------------------------------------------

bool Animator::EnsureRuntime() const {
  // The controller is also a described field, so it can change without set_controller; comparing
  // pointers on each use catches that too. Queries may be the first to notice, which is why this
  // and the resets are const.
  if (controller_.get() != built_for_) {
    built_for_ = controller_.get();
    // Bindings are keyed by clip address, and the old controller's clips may be gone, their
    // addresses free for reuse.
    bindings_.clear();
    ResetParameters();
    ResetLayers();
  }
  return controller_ != nullptr;
}

void Animator::ResetParameters() const {
  params_.clear();
  if (!controller_) return;
  // One slot per parameter, in the controller's order, so an index from FindParameter also serves
  // params_. Each slot holds an int, a float and a bool, and the parameter's type decides which
  // one counts.
  for (const AnimatorParameter& p : controller_->parameters)
    params_.push_back({p.default_int, p.default_float, p.default_bool});
}

void Animator::ResetLayers() const {
  const std::size_t n = controller_ ? controller_->layers.size() : 0;
  std::vector<LayerState> fresh(n);
  for (std::size_t i = 0; i < n; ++i) {
    fresh[i].state = controller_->layers[i].default_state;
    // Keep counting entries so that a handler running during a reset still sees a change.
    if (i < layers_.size()) fresh[i].entry = layers_[i].entry + 1;
  }
  layers_ = std::move(fresh);
}

void Animator::set_controller(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  EnsureRuntime();
}

float Animator::StateLength(const AnimatorState& s) const { return s.clip ? s.clip->PlaybackLength() : 1.0f; }

// Multiplies the animator's speed, the state's speed and, if the state names one, a float
// parameter: 2 * 0.5 * 3 gives 3 clip seconds per second. NaN and infinity give 0 as well, so a
// bad factor cannot spoil the layer's time.
float Animator::StateRate(const AnimatorState& s) const {
  float rate = speed_ * s.speed;
  if (s.speed_parameter >= 0) rate *= params_[s.speed_parameter].f;
  // Playing backwards is not supported: a negative rate holds the state still.
  return rate > 0.0f && std::isfinite(rate) ? rate : 0.0f;
}

// --- parameters -------------------------------------------------------------------------------------

int Animator::ParamIndex(std::string_view name) const {
  if (!EnsureRuntime()) return -1;
  return controller_->FindParameter(name);
}

// Looks the name up through ParamIndex, which also brings params_ up to date with the controller,
// so a caller that gets a non-null result can index params_. A missing name or a wrong type is
// logged and gives null; setters then do nothing and getters return 0 or false.
const AnimatorParameter* Animator::FindTyped(std::string_view name, AnimatorParameterType type, const char* op) const {
  int i = ParamIndex(name);
  if (i < 0) {
    Log::Warning("Animator on \"" + game_object()->name() + "\": " + op + ": parameter \"" + std::string(name) +
                 "\" does not exist" + (controller_ ? "" : " (no controller)"));
    return nullptr;
  }
  const AnimatorParameter& p = controller_->parameters[i];
  if (p.type != type) {
    Log::Warning("Animator on \"" + game_object()->name() + "\": " + op + ": parameter \"" + std::string(name) +
                 "\" is " + TypeName(p.type) + ", not " + TypeName(type));
    return nullptr;
  }
  return &p;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (FindTyped(name, AnimatorParameterType::Int, "SetInteger")) params_[ParamIndex(name)].i = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (FindTyped(name, AnimatorParameterType::Float, "SetFloat")) params_[ParamIndex(name)].f = value;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (FindTyped(name, AnimatorParameterType::Bool, "SetBool")) params_[ParamIndex(name)].b = value;
}
// A trigger uses the bool slot. It stays set over frames until a transition with a condition on it
// is taken, ResetTrigger clears it or the parameters are rebuilt.
void Animator::SetTrigger(std::string_view name) {
  if (FindTyped(name, AnimatorParameterType::Trigger, "SetTrigger")) params_[ParamIndex(name)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (FindTyped(name, AnimatorParameterType::Trigger, "ResetTrigger")) params_[ParamIndex(name)].b = false;
}
int Animator::GetInteger(std::string_view name) const {
  return FindTyped(name, AnimatorParameterType::Int, "GetInteger") ? params_[ParamIndex(name)].i : 0;
}
float Animator::GetFloat(std::string_view name) const {
  return FindTyped(name, AnimatorParameterType::Float, "GetFloat") ? params_[ParamIndex(name)].f : 0.0f;
}
bool Animator::GetBool(std::string_view name) const {
  return FindTyped(name, AnimatorParameterType::Bool, "GetBool") ? params_[ParamIndex(name)].b : false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  return FindTyped(name, AnimatorParameterType::Trigger, "IsTriggerSet") ? params_[ParamIndex(name)].b : false;
}
bool Animator::HasParameter(std::string_view name) const { return ParamIndex(name) >= 0; }

// --- states -----------------------------------------------------------------------------------------

int Animator::layer_count() const { return EnsureRuntime() ? static_cast<int>(layers_.size()) : 0; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!EnsureRuntime() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const AnimatorLayer& cl = controller_->layers[layer];
  const LayerState& ls = layers_[layer];
  const AnimatorState& s = cl.states[ls.state];
  float len = StateLength(s);
  // The layer's time is not wrapped, so the normalized time counts passes: 1.25 s into a looping
  // 0.5 s clip is 2.5. The division uses the playback length, which is at least MIN_LENGTH, while
  // the reported length is the clip's own and may be 0.
  return AnimatorStateInfo(cl.name, s.name, ls.time / len, s.clip ? s.clip->length : len, StateRate(s),
                           s.clip && s.clip->loop);
}

// Converts the normalized start to seconds: 0.5 in a 2 s clip starts at 1 s. `fresh` lets an event
// exactly at the start fire on the next advance. The entry count rises even when the state is
// re-entered, which comparing state indices would miss.
void Animator::EnterState(int layer, int state, float normalized_time) {
  LayerState& ls = layers_[layer];
  ls.state = state;
  ls.time = normalized_time * StateLength(controller_->layers[layer].states[state]);
  ls.fresh = true;
  ++ls.entry;
}

void Animator::Play(std::string_view state, int layer, float normalized_time) {
  if (!EnsureRuntime()) {
    Log::Warning("Animator on \"" + game_object()->name() + "\": Play(\"" + std::string(state) +
                 "\") without a controller");
    return;
  }
  const int n = static_cast<int>(layers_.size());
  // A negative layer searches them all and plays in the first that has the state. Otherwise the
  // loop covers the one layer given, or nothing if the index is too high, which ends in the
  // warning below.
  for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? n : std::min(layer + 1, n)); ++l) {
    int s = controller_->layers[l].FindState(state);
    if (s >= 0) {
      EnterState(l, s, normalized_time < 0.0f || !std::isfinite(normalized_time) ? 0.0f : normalized_time);
      return;
    }
  }
  Log::Warning("Animator on \"" + game_object()->name() + "\": Play: state \"" + std::string(state) + "\" not found");
}

// --- the per-frame step -----------------------------------------------------------------------------

void Animator::Advance(float dt) {
  // Written as a negated comparison so that a NaN step is refused along with a negative one.
  if (!EnsureRuntime() || !(dt >= 0.0f)) return;
  // Handlers may replace the controller: keep this one (and its clips) alive until we return.
  std::shared_ptr<const AnimatorController> ctl = controller_;
  Ref<Animator> self(this);
  // An animator that was already inactive when advanced is not treated as stopped for being
  // inactive; one that was running is. In `running`, the tests for a destroyed animator come first
  // because the others read its members.
  const bool was_running = is_active_and_enabled();
  auto running = [&] {
    return self && IsAlive(this) && (!was_running || is_active_and_enabled()) && built_for_ == ctl.get();
  };

  for (int layer = 0; layer < static_cast<int>(ctl->layers.size()); ++layer) {
    // Valid until a handler runs: a reset replaces the whole vector. What is needed later is
    // copied to locals, and the code after FireEvents indexes layers_ anew.
    LayerState& ls = layers_[layer];
    const AnimatorState& st = ctl->layers[layer].states[ls.state];
    const float t0 = ls.time;
    const float t1 = t0 + dt * StateRate(st);
    const bool fresh = ls.fresh;
    const unsigned entry = ls.entry;
    // Stored before the events fire, so that a Play made by a handler, which sets its own time and
    // fresh flag, is not overwritten.
    ls.time = t1;
    ls.fresh = false;

    if (!FireEvents(layer, t0, t1, fresh) || !running()) return;
    // If a handler changed the state, t0 and t1 belong to the state that was left and say nothing
    // about the new one's exit times. Parameters that handlers set do count for this frame's
    // transitions.
    if (layers_[layer].entry == entry) TakeTransitions(layer, t0, t1);
    // Looks the state up again, so the destination of a transition shows its pose in the same
    // frame.
    ApplyPose(layer);
    if (!running()) return;
  }
}

bool Animator::FireEvents(int layer, float t0, float t1, bool inclusive_start) {
  const AnimatorState& st = controller_->layers[layer].states[layers_[layer].state];
  std::shared_ptr<const AnimationClip> clip = st.clip;
  if (!clip || clip->events.empty() || t1 < t0) return true;
  std::shared_ptr<const AnimatorController> ctl = controller_;
  Ref<Animator> self(this);
  const unsigned entry = layers_[layer].entry;
  const bool was_running = is_active_and_enabled();

  // False when the animator stopped (destroyed, disabled, new controller); the layer changing state
  // only ends this layer's events.
  bool stopped = false;
  auto fire = [&](const AnimationEvent& e) {
    if (!game_object()->SendMessage(e.function, e.argument))
      Log::Warning("Animator on \"" + game_object()->name() + "\": event \"" + e.function + "\" of clip \"" +
                   clip->name + "\" has no receiver");
    if (!self || !IsAlive(this) || (was_running && !is_active_and_enabled()) || built_for_ != ctl.get()) {
      stopped = true;
      return false;
    }
    return layers_[layer].entry == entry;
  };
  // The start is excluded because the previous advance included it as its end: with frames 0.1 to
  // 0.2 and 0.2 to 0.3, an event at 0.2 fires once, in the first. A freshly entered state has no
  // previous advance, so there the start counts.
  auto in_range = [&](float o) { return (inclusive_start ? o >= t0 : o > t0) && o <= t1; };

  if (!clip->loop) {
    for (const AnimationEvent& e : clip->events)
      if (in_range(e.time) && !fire(e)) return !stopped;
    return true;
  }
  const float len = clip->PlaybackLength();
  // With a length of 2, moving from 1.5 to 4.25 covers passes 0 to 2. An event at 0.5 falls at
  // 0.5, 2.5 and 4.5, of which 2.5 is in range; an event at 0 fires twice, at 2 and at 4.
  long k0 = static_cast<long>(std::floor(t0 / len));
  const long k1 = static_cast<long>(std::floor(t1 / len));
  if (k1 - k0 > MAX_PASSES_PER_ADVANCE) k0 = k1 - MAX_PASSES_PER_ADVANCE;
  // Pass k covers occurrences k * len + e for e in [0, len]; an event at the very end of a pass and
  // one at the start of the next share the boundary time and both fire there.
  for (long k = std::max(k0, 0L); k <= k1; ++k)
    for (const AnimationEvent& e : clip->events) {
      float o = static_cast<float>(k) * len + e.time;
      if (in_range(o) && !fire(e)) return !stopped;
    }
  return true;
}

// All conditions must hold, so an empty list holds at once. Greater and Less read the int or the
// float slot by the parameter's type, since the other slot still has its default.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  using Mode = AnimatorCondition::Mode;
  for (const AnimatorCondition& c : t.conditions) {
    const ParamValue& v = params_[c.parameter];
    const bool is_int = controller_->parameters[c.parameter].type == AnimatorParameterType::Int;
    bool ok = false;
    switch (c.mode) {
      case Mode::If: ok = v.b; break;
      case Mode::IfNot: ok = !v.b; break;
      case Mode::Equals: ok = v.i == static_cast<int>(c.threshold); break;
      case Mode::NotEquals: ok = v.i != static_cast<int>(c.threshold); break;
      case Mode::Greater: ok = is_int ? static_cast<float>(v.i) > c.threshold : v.f > c.threshold; break;
      case Mode::Less: ok = is_int ? static_cast<float>(v.i) < c.threshold : v.f < c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Without a loop, or with an exit time of 1 or more, the time since entry is compared as a whole:
// 2.5 on a looping clip means halfway through the third pass.
bool Animator::ExitTimeReached(const AnimatorTransition& t, const AnimatorState& s, float t0, float t1) const {
  if (!t.has_exit_time) return true;
  const float len = StateLength(s);
  const float n0 = t0 / len, n1 = t1 / len;
  if (s.clip && s.clip->loop && t.exit_time < 1.0f) {
    // Once per pass: from the exit point to the end of each loop, or crossed during this frame.
    if (n1 - std::floor(n1) >= t.exit_time) return true;
    // The latest exit point at or before n1, for a frame that ran past the end of a pass. With
    // exit time 0.75, going from 1.6 to 2.1 gives floor(1.35) + 0.75 = 1.75, which was crossed.
    // Starting from 1.9 it was not, and the transition waits for the next pass.
    float last = std::floor(n1 - t.exit_time) + t.exit_time;
    return last > n0 && last <= n1;
  }
  return n1 >= t.exit_time;
}

// The first transition that fits wins, and those from any state are tried before the state's own.
// Their exit times are measured on the current state too.
void Animator::TakeTransitions(int layer, float t0, float t1) {
  const AnimatorLayer& cl = controller_->layers[layer];
  const int current = layers_[layer].state;
  const AnimatorState& st = cl.states[current];
  auto take = [&](const AnimatorTransition& t) {
    // Uses up the triggers of the transition taken and no others. Parameters are shared by the
    // layers, so a trigger taken here is no longer set for the layers after this one in the same
    // advance.
    for (const AnimatorCondition& c : t.conditions)
      if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger) params_[c.parameter].b = false;
    EnterState(layer, t.destination, t.offset);
  };
  for (const AnimatorTransition& t : cl.any_state_transitions) {
    // Without this, a condition that stays true would enter the same state again each frame and
    // hold it at its start.
    if (!t.can_transition_to_self && t.destination == current) continue;
    if (ExitTimeReached(t, st, t0, t1) && ConditionsHold(t)) return take(t);
  }
  for (const AnimatorTransition& t : st.transitions)
    if (ExitTimeReached(t, st, t0, t1) && ConditionsHold(t)) return take(t);
}

// --- poses ------------------------------------------------------------------------------------------

const std::vector<Animator::Binding>& Animator::BindingsFor(const AnimationClip& clip) {
  // Paths are resolved once per clip and kept until the controller changes, so a child added under
  // a missing path later is not picked up before then.
  auto it = bindings_.find(&clip);
  if (it != bindings_.end()) return it->second;
  std::vector<Binding> out;
  out.reserve(clip.curves.size());
  for (const AnimationCurve& c : clip.curves) {
    Binding b;
    Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
    if (!t) {
      Log::Warning("Animator on \"" + game_object()->name() + "\": clip \"" + clip.name + "\" animates \"" + c.path +
                   "\", which does not exist below it");
    } else {
      b.transform = t;
      if (c.property == AnimatedProperty::Color || c.property == AnimatedProperty::Alpha) {
        b.graphic = t->game_object()->GetComponent<Graphic>();
        if (!b.graphic)
          Log::Warning("Animator on \"" + game_object()->name() + "\": clip \"" + clip.name +
                       "\" animates the colour of \"" + c.path + "\", which has no UI graphic");
      }
    }
    // Added even when the target is missing: ApplyPose pairs bindings with curves by index.
    // Keeping the empty entry also means the warning is logged once and not every frame.
    out.push_back(std::move(b));
  }
  return bindings_.emplace(&clip, std::move(out)).first->second;
}

void Animator::ApplyPose(int layer) {
  const AnimatorState& st = controller_->layers[layer].states[layers_[layer].state];
  std::shared_ptr<const AnimationClip> clip = st.clip;
  if (!clip || clip->curves.empty()) return;
  const float t = layers_[layer].time;
  // A looping clip wraps, so 2.5 s in a 1 s clip samples 0.5. Any other holds its pose at the
  // clip's length, though the layer's time runs on.
  const float ct = clip->loop ? std::fmod(t, clip->PlaybackLength()) : std::min(t, clip->length);
  Ref<Animator> self(this);
  const std::vector<Binding>& bindings = BindingsFor(*clip);
  for (std::size_t i = 0; i < clip->curves.size(); ++i) {
    const AnimationCurve& c = clip->curves[i];
    Transform* tr = bindings[i].transform.get();
    if (!tr) continue;
    const std::array<float, 4> v = c.Evaluate(ct);
    switch (c.property) {
      case AnimatedProperty::LocalPosition: {
        Vector3 p{v[0], v[1], v[2]};
        if (!(tr->local_position() == p)) tr->set_local_position(p);
        break;
      }
      case AnimatedProperty::LocalEulerAngles: tr->set_local_rotation(Quaternion::Euler(v[0], v[1], v[2])); break;
      case AnimatedProperty::LocalScale: {
        Vector3 s{v[0], v[1], v[2]};
        if (!(tr->local_scale() == s)) tr->set_local_scale(s);
        break;
      }
      case AnimatedProperty::Active: {
        // The curve stores a bool as 0 or 1 and is stepped, so the threshold merely turns it back.
        const bool want = v[0] >= 0.5f;
        GameObject* go = tr->game_object();
        if (go->active_self() != want) {
          go->SetActive(want);
          // Activation runs other objects' OnEnable/OnDisable, which may stop this animator.
          if (!self || !IsAlive(this) || !is_active_and_enabled()) return;
        }
        break;
      }
      case AnimatedProperty::Color:
        if (Graphic* g = bindings[i].graphic.get()) g->set_color({v[0], v[1], v[2], v[3]});
        break;
      case AnimatedProperty::Alpha:
        if (Graphic* g = bindings[i].graphic.get()) {
          // Starts from the current colour to leave red, green and blue alone. Curves apply in
          // file order, so an alpha curve after a colour curve on the same graphic replaces its
          // alpha.
          Color col = g->color();
          col.a = v[0];
          g->set_color(col);
        }
        break;
    }
  }
}

// --- lifecycle --------------------------------------------------------------------------------------

void Animator::OnEnable() {
  EnsureRuntime();
  // The flag keeps the animator from being added twice and tells OnDisable and OnDestroy whether
  // there is anything to remove.
  if (!registered_) {
    game_object()->engine()->GetOrAddModule<AnimatorSystem>().Add(this);
    registered_ = true;
  }
}

void Animator::OnDisable() {
  if (registered_) {
    // Uses GetModule, which may give null, so that leaving does not create the system just to be
    // removed from it.
    if (auto* sys = game_object()->engine()->GetModule<AnimatorSystem>()) sys->Remove(this);
    registered_ = false;
  }
  // Puts the layers back in their default states and leaves the parameters as they are, a set
  // trigger included. The raised entry counts let an advance in progress see the change.
  if (!keep_state_on_disable_) ResetLayers();
}

// Covers an animator that is still registered when it is destroyed; after OnDisable has run, the
// flag makes this do nothing.
void Animator::OnDestroy() {
  if (registered_) {
    if (auto* sys = game_object()->engine()->GetModule<AnimatorSystem>()) sys->Remove(this);
    registered_ = false;
  }
}

}  // namespace engine
