/*
 * Parses controller JSON into an AnimatorController in which references to parameters and states
 * are stored as indices instead of names. FromText works in dependency order: parameters first,
 * then each layer's states, then that layer's transitions, so ReadCondition and ReadTransition
 * look names up in lists that are already filled. A bad value is reported through Where::Fail with
 * the key it sits under, and the lines after such a call rely on it not returning.
 * LoadFromResources puts file lookup and reading in front of FromText.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <cstdint>

#include "engine/anim/AnimJson.h"
#include "engine/assets/Resources.h"

namespace engine {

using anim_json::Where;

// Linear scan with an exact, case-sensitive match. The index found is what transitions and
// default_state store, so the order of `states` must not change afterwards.
int AnimatorLayer::FindState(std::string_view state_name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state_name) return static_cast<int>(i);
  return -1;
}

// Same scan as FindState. Conditions and speed_parameter keep the result, so parameters may be
// appended but not reordered or removed once those exist.
int AnimatorController::FindParameter(std::string_view param_name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == param_name) return static_cast<int>(i);
  return -1;
}

namespace {

// Only the default field that matches the type is filled; the other two keep their initial values.
// The caller checks for duplicates, since this function sees one entry alone.
AnimatorParameter ReadParameter(const Json& j, const Where& w) {
  anim_json::CheckObject(j, w, {"name", "type", "default"});
  AnimatorParameter p;
  p.name = anim_json::RequiredString(j, "name", w);
  if (p.name.empty()) w.Key("name").Fail("must not be empty");
  std::string type = anim_json::RequiredString(j, "type", w);
  auto def = j.find("default");
  Where dw = w.Key("default");
  if (type == "int") {
    p.type = AnimatorParameterType::Int;
    if (def != j.end()) {
      if (!def->is_number_integer()) dw.Fail(std::string("expected an integer, got ") + JsonTypeName(*def));
      // Read at full width first, so that 3000000000 is refused as above INT32_MAX (2147483647)
      // instead of being narrowed into an int.
      long long v = def->get<long long>();
      if (v < INT32_MIN || v > INT32_MAX) dw.Fail("out of range");
      p.default_int = static_cast<int>(v);
    }
  } else if (type == "float") {
    p.type = AnimatorParameterType::Float;
    p.default_float = anim_json::OptionalNumber(j, "default", w, 0.0f);
  } else if (type == "bool") {
    p.type = AnimatorParameterType::Bool;
    p.default_bool = anim_json::OptionalBool(j, "default", w, false);
  } else if (type == "trigger") {
    p.type = AnimatorParameterType::Trigger;
    // Even an explicit false is refused here; default_bool stays false, so a trigger starts unset.
    if (def != j.end()) dw.Fail("a trigger has no default");
  } else {
    w.Key("type").Fail("expected \"int\", \"float\", \"bool\" or \"trigger\", got \"" + type + "\"");
  }
  return p;
}

// Needs c.parameters to be complete, because the parameter's type decides which modes are legal,
// what a missing mode means and whether a value is required.
AnimatorCondition ReadCondition(const Json& j, const Where& w, const AnimatorController& c) {
  using Mode = AnimatorCondition::Mode;
  anim_json::CheckObject(j, w, {"parameter", "mode", "value"});
  AnimatorCondition cond;
  std::string pname = anim_json::RequiredString(j, "parameter", w);
  cond.parameter = c.FindParameter(pname);
  // Must come before the lookup below, which would otherwise index the vector with -1.
  if (cond.parameter < 0) w.Key("parameter").Fail("unknown parameter \"" + pname + "\"");
  AnimatorParameterType type = c.parameters[cond.parameter].type;

  bool flag_type = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
  // The empty fallback for int and float parameters is a marker that the next check turns into the
  // "missing" error; a mode written as "" ends there too.
  std::string mode = anim_json::OptionalString(j, "mode", w, flag_type ? "if" : "");
  Where mw = w.Key("mode");
  if (mode.empty()) mw.Fail("missing (an int or float parameter needs a comparison)");
  if (mode == "if")
    cond.mode = Mode::If;
  else if (mode == "ifNot")
    cond.mode = Mode::IfNot;
  else if (mode == "equals")
    cond.mode = Mode::Equals;
  else if (mode == "notEquals")
    cond.mode = Mode::NotEquals;
  else if (mode == "greater")
    cond.mode = Mode::Greater;
  else if (mode == "less")
    cond.mode = Mode::Less;
  else
    mw.Fail("unknown mode \"" + mode + "\"");

  // Pairs each type with its legal modes. Int accepts the four comparisons, so "equals" passes for
  // an int, while the same mode on a float leaves ok false and fails below.
  bool ok = false;
  switch (type) {
    case AnimatorParameterType::Trigger: ok = cond.mode == Mode::If; break;
    case AnimatorParameterType::Bool: ok = cond.mode == Mode::If || cond.mode == Mode::IfNot; break;
    case AnimatorParameterType::Float: ok = cond.mode == Mode::Greater || cond.mode == Mode::Less; break;
    case AnimatorParameterType::Int: ok = cond.mode != Mode::If && cond.mode != Mode::IfNot; break;
  }
  if (!ok) mw.Fail("mode \"" + mode + "\" does not apply to parameter \"" + pname + "\"");

  if (flag_type) {
    if (j.contains("value")) w.Key("value").Fail("a bool or trigger condition takes no value");
  } else {
    // RequiredNumber goes first so that "value" is known to exist when it is indexed on the next
    // line. That test looks at how the number is stored, not at its size, so 2.0 is refused for an
    // int parameter just as 2.5 is.
    cond.threshold = anim_json::RequiredNumber(j, "value", w);
    if (type == AnimatorParameterType::Int && !j["value"].is_number_integer())
      w.Key("value").Fail("expected an integer for int parameter \"" + pname + "\"");
  }
  return cond;
}

// `layer` must already hold all its states, since the destination is resolved against it. An index
// has meaning only within that layer, so a transition cannot lead to another one.
AnimatorTransition ReadTransition(const Json& j, const Where& w, const AnimatorController& c,
                                  const AnimatorLayer& layer, bool any_state) {
  // Only any-state transitions list canTransitionToSelf as a key; for a state's own transitions
  // the field keeps its default of true.
  if (any_state)
    anim_json::CheckObject(
        j, w,
        {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset", "canTransitionToSelf"});
  else
    anim_json::CheckObject(j, w,
                           {"to", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset"});
  AnimatorTransition t;
  std::string to = anim_json::RequiredString(j, "to", w);
  t.destination = layer.FindState(to);
  if (t.destination < 0) w.Key("to").Fail("unknown state \"" + to + "\" in layer \"" + layer.name + "\"");
  const Json& conds = anim_json::ArrayOrEmpty(j, "conditions", w);
  for (std::size_t i = 0; i < conds.size(); ++i)
    t.conditions.push_back(ReadCondition(conds[i], w.Key("conditions").Index(i), c));
  t.has_exit_time = anim_json::OptionalBool(j, "hasExitTime", w, false);
  t.exit_time = anim_json::OptionalNumber(j, "exitTime", w, 1.0f);
  // There is no upper limit because normalized time keeps growing past 1: an exit time of 2.5
  // means halfway through the third pass of a looping clip.
  if (t.exit_time < 0.0f) w.Key("exitTime").Fail("must not be negative");
  t.duration = anim_json::OptionalNumber(j, "duration", w, 0.0f);
  if (t.duration < 0.0f) w.Key("duration").Fail("must not be negative");
  t.fixed_duration = anim_json::OptionalBool(j, "fixedDuration", w, true);
  t.offset = anim_json::OptionalNumber(j, "offset", w, 0.0f);
  // Unlike the exit time, this is a position within a single pass, so 1 (the end of the clip) is
  // the largest value.
  if (t.offset < 0.0f || t.offset > 1.0f) w.Key("offset").Fail("must lie in [0, 1]");
  t.can_transition_to_self = anim_json::OptionalBool(j, "canTransitionToSelf", w, true);
  // Such a transition could never be taken (or would be taken every frame).
  if (t.conditions.empty() && !t.has_exit_time) w.Fail("a transition needs conditions or an exit time");
  return t;
}

}  // namespace

// The controller is handed out only after everything has been read; an exception on the way
// discards the partly built object.
std::shared_ptr<AnimatorController> AnimatorController::FromText(std::string_view text, const std::string& file,
                                                                 Resources& r) {
  Json root = ParseJson(text, file, MAX_JSON_DEPTH, RepeatedKeys::Refuse);
  // Where keeps a pointer to `file`, not a copy, so neither it nor anything derived from it may
  // outlive this call.
  Where w{&file, ""};
  anim_json::CheckObject(root, w, {"parameters", "layers"});
  auto c = std::make_shared<AnimatorController>();
  c->name = file;

  const Json& params = anim_json::ArrayOrEmpty(root, "parameters", w);
  for (std::size_t i = 0; i < params.size(); ++i) {
    Where pw = w.Key("parameters").Index(i);
    AnimatorParameter p = ReadParameter(params[i], pw);
    // Checked before the push, or the parameter would match itself. Unique names make every later
    // lookup unambiguous.
    if (c->FindParameter(p.name) >= 0) pw.Key("name").Fail("duplicate parameter \"" + p.name + "\"");
    c->parameters.push_back(std::move(p));
  }

  const Json& layers = anim_json::ArrayOrEmpty(root, "layers", w);
  // A missing "layers" key and an empty array both end up here.
  if (layers.empty()) w.Key("layers").Fail("a controller needs at least one layer");
  for (std::size_t li = 0; li < layers.size(); ++li) {
    Where lw = w.Key("layers").Index(li);
    const Json& lj = layers[li];
    anim_json::CheckObject(lj, lw, {"name", "defaultState", "states", "anyStateTransitions"});
    AnimatorLayer layer;
    // Unnamed layers are numbered by their position from zero, so the second one becomes "Layer
    // 1".
    layer.name = anim_json::OptionalString(lj, "name", lw, li == 0 ? "Base Layer" : "Layer " + std::to_string(li));

    // States first, so transitions may name any state of the layer.
    const Json& states = anim_json::ArrayOrEmpty(lj, "states", lw);
    if (states.empty()) lw.Key("states").Fail("a layer needs at least one state");
    for (std::size_t si = 0; si < states.size(); ++si) {
      Where sw = lw.Key("states").Index(si);
      const Json& sj = states[si];
      anim_json::CheckObject(sj, sw, {"name", "clip", "speed", "speedParameter", "transitions"});
      AnimatorState s;
      s.name = anim_json::RequiredString(sj, "name", sw);
      if (s.name.empty()) sw.Key("name").Fail("must not be empty");
      if (layer.FindState(s.name) >= 0) sw.Key("name").Fail("duplicate state \"" + s.name + "\"");
      // A missing clip and an explicit null both leave s.clip null, which is the empty state.
      if (auto it = sj.find("clip"); it != sj.end() && !it->is_null()) {
        if (!it->is_string())
          sw.Key("clip").Fail(std::string("expected a resource path or null, got ") + JsonTypeName(*it));
        try {
          s.clip = r.LoadOrThrow<AnimationClip>(it->get<std::string>());
        } catch (const LoadError& e) {
          // Reported again under this state's "clip" key, so the message shows which state asked
          // for the asset as well as why it failed to load.
          sw.Key("clip").Fail(e.what());
        }
      }
      s.speed = anim_json::OptionalNumber(sj, "speed", sw, 1.0f);
      std::string sp = anim_json::OptionalString(sj, "speedParameter", sw, "");
      if (!sp.empty()) {
        // Resolved now because the parameter list is already final; an empty string counts as no
        // parameter and leaves the index at -1.
        s.speed_parameter = c->FindParameter(sp);
        if (s.speed_parameter < 0) sw.Key("speedParameter").Fail("unknown parameter \"" + sp + "\"");
        if (c->parameters[s.speed_parameter].type != AnimatorParameterType::Float)
          sw.Key("speedParameter").Fail("parameter \"" + sp + "\" is not a float");
      }
      layer.states.push_back(std::move(s));
    }
    // Second pass over the same JSON array. The first pass pushed exactly one state per entry, so
    // states[si] and layer.states[si] describe the same state.
    for (std::size_t si = 0; si < states.size(); ++si) {
      Where sw = lw.Key("states").Index(si);
      const Json& ts = anim_json::ArrayOrEmpty(states[si], "transitions", sw);
      for (std::size_t ti = 0; ti < ts.size(); ++ti)
        layer.states[si].transitions.push_back(
            ReadTransition(ts[ti], sw.Key("transitions").Index(ti), *c, layer, false));
    }
    const Json& any = anim_json::ArrayOrEmpty(lj, "anyStateTransitions", lw);
    for (std::size_t ti = 0; ti < any.size(); ++ti)
      layer.any_state_transitions.push_back(
          ReadTransition(any[ti], lw.Key("anyStateTransitions").Index(ti), *c, layer, true));

    // front() is valid because an empty state list was refused above. An explicit "" matches
    // nothing, as state names cannot be empty, and fails below.
    std::string def = anim_json::OptionalString(lj, "defaultState", lw, layer.states.front().name);
    layer.default_state = layer.FindState(def);
    if (layer.default_state < 0) lw.Key("defaultState").Fail("unknown state \"" + def + "\"");
    c->layers.push_back(std::move(layer));
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFromResources(Resources& r, const std::string& path) {
  auto file = r.ResolveOrThrow(path, {".json"});
  auto c = FromText(r.ReadFileOrThrow(file), path + ".json", r);
  // FromText was given the name with ".json" for its error messages; the finished asset carries
  // the plain resource path instead.
  c->name = path;
  return c;
}

}  // namespace engine
