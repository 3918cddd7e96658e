/*
 * Turns clip JSON into an AnimationClip and samples its curves. LoadFromResources finds and reads
 * the file, and FromText parses it, reading each curve and event with a Where that carries its
 * index, so that an error points at the exact field. The loader sets up what playback relies on:
 * each curve has at least one key, its times do not decrease, its values run parallel to its
 * times, and the events are sorted by time. Evaluate depends on the first three.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimJson.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Resources.h"

namespace engine {

using anim_json::Where;

// The two end tests leave a time strictly inside the keys, so the search below finds a key that
// has another before it. With times 0, 1 and 3, time 2 gives hi = 2 and lo = 1, a span of 2 and t
// = 0.5. Where two inner keys share a time, the later one counts from that time on, which makes a
// jump.
std::array<float, 4> AnimationCurve::Evaluate(float time) const {
  if (times.empty()) return {0, 0, 0, 0};
  if (time <= times.front()) return values.front();
  if (time >= times.back()) return values.back();
  // First key strictly after `time`; the segment is [hi - 1, hi].
  std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
  std::size_t lo = hi - 1;
  if (interpolation == Interpolation::Step || property == AnimatedProperty::Active) return values[lo];
  float span = times[hi] - times[lo];
  float t = span > 0.0f ? (time - times[lo]) / span : 1.0f;
  std::array<float, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) out[i] = values[lo][i] + (values[hi][i] - values[lo][i]) * t;
  return out;
}

namespace {

AnimatedProperty ParseProperty(const std::string& s, const Where& w) {
  if (s == "localPosition") return AnimatedProperty::LocalPosition;
  if (s == "localEulerAngles") return AnimatedProperty::LocalEulerAngles;
  if (s == "localScale") return AnimatedProperty::LocalScale;
  if (s == "active") return AnimatedProperty::Active;
  if (s == "color") return AnimatedProperty::Color;
  if (s == "alpha") return AnimatedProperty::Alpha;
  w.Fail("unknown property \"" + s +
         "\" (expected localPosition, localEulerAngles, localScale, active, color or alpha)");
}

// The readers in `detail` know nothing of the field path, so their LoadError is caught here and
// thrown again with the path in front. Components a property does not use keep the zero they start
// with.
std::array<float, 4> ReadValue(AnimatedProperty p, const Json& j, const Where& w) {
  std::array<float, 4> v{};
  try {
    switch (p) {
      case AnimatedProperty::LocalPosition:
      case AnimatedProperty::LocalEulerAngles:
      case AnimatedProperty::LocalScale: detail::ReadFloats(j, v.data(), 3, "an array of 3 numbers"); break;
      case AnimatedProperty::Active:
        if (!j.is_boolean()) throw LoadError(std::string("expected a boolean, got ") + JsonTypeName(j));
        v[0] = j.get<bool>() ? 1.0f : 0.0f;
        break;
      case AnimatedProperty::Color: {
        Color c = detail::ReadColor(j);
        v = {c.r, c.g, c.b, c.a};
        break;
      }
      case AnimatedProperty::Alpha: v[0] = detail::ReadFloat(j); break;
    }
  } catch (const LoadError& e) {
    w.Fail(e.what());
  }
  for (float f : v)
    if (!std::isfinite(f)) w.Fail("not a finite number");
  return v;
}

AnimationCurve ReadCurve(const Json& j, const Where& w) {
  anim_json::CheckObject(j, w, {"path", "property", "interpolation", "keys"});
  AnimationCurve c;
  c.path = anim_json::OptionalString(j, "path", w, "");
  c.property = ParseProperty(anim_json::RequiredString(j, "property", w), w.Key("property"));
  std::string interp = anim_json::OptionalString(j, "interpolation", w, "linear");
  if (interp == "linear")
    c.interpolation = AnimationCurve::Interpolation::Linear;
  else if (interp == "step")
    c.interpolation = AnimationCurve::Interpolation::Step;
  else
    w.Key("interpolation").Fail("expected \"linear\" or \"step\", got \"" + interp + "\"");

  const Json& keys = anim_json::ArrayOrEmpty(j, "keys", w);
  // FromText takes times.back() of each curve, which needs at least one key.
  if (keys.empty()) w.Key("keys").Fail("a curve needs at least one key");
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Where kw = w.Key("keys").Index(i);
    anim_json::CheckObject(keys[i], kw, {"time", "value"});
    float t = anim_json::RequiredNumber(keys[i], "time", kw);
    if (t < 0.0f) kw.Key("time").Fail("must not be negative");
    // Equal times pass on purpose of the comparison: keys at 0, 1, 1 and 2 describe a jump at 1.
    if (!c.times.empty() && t < c.times.back()) kw.Key("time").Fail("keys must be in time order");
    if (keys[i].find("value") == keys[i].end()) kw.Key("value").Fail("missing");
    c.times.push_back(t);
    c.values.push_back(ReadValue(c.property, keys[i]["value"], kw.Key("value")));
  }
  return c;
}

AnimationEvent ReadEvent(const Json& j, const Where& w) {
  anim_json::CheckObject(j, w, {"time", "function", "int", "float", "string"});
  AnimationEvent e;
  e.time = anim_json::RequiredNumber(j, "time", w);
  if (e.time < 0.0f) w.Key("time").Fail("must not be negative");
  e.function = anim_json::RequiredString(j, "function", w);
  if (e.function.empty()) w.Key("function").Fail("must not be empty");
  int args = 0;
  if (auto it = j.find("int"); it != j.end()) {
    if (!it->is_number_integer()) w.Key("int").Fail(std::string("expected an integer, got ") + JsonTypeName(*it));
    // Read in 64 bits, so that a value such as 3000000000 is seen and refused instead of being cut
    // to an int.
    long long v = it->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) w.Key("int").Fail("out of range");
    e.argument = static_cast<int>(v);
    ++args;
  }
  if (j.contains("float")) {
    e.argument = anim_json::RequiredNumber(j, "float", w);
    ++args;
  }
  if (j.contains("string")) {
    e.argument = anim_json::RequiredString(j, "string", w);
    ++args;
  }
  // Each argument found above overwrites the one before it, so the count is what stops an event
  // with two of them from silently keeping the last.
  if (args > 1) w.Fail("an event takes at most one of \"int\", \"float\" and \"string\"");
  return e;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::FromText(std::string_view text, const std::string& file) {
  Json root = ParseJson(text, file, MAX_JSON_DEPTH, RepeatedKeys::Refuse);
  Where w{&file, ""};
  anim_json::CheckObject(root, w, {"length", "loop", "curves", "events"});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = file;
  clip->loop = anim_json::OptionalBool(root, "loop", w, false);

  const Json& curves = anim_json::ArrayOrEmpty(root, "curves", w);
  // Collects the latest key or event time, which becomes the length if the file gives none. It
  // stays 0 for a clip without curves and events.
  float last = 0.0f;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    clip->curves.push_back(ReadCurve(curves[i], w.Key("curves").Index(i)));
    last = std::max(last, clip->curves.back().times.back());
  }
  const Json& events = anim_json::ArrayOrEmpty(root, "events", w);
  for (std::size_t i = 0; i < events.size(); ++i) {
    clip->events.push_back(ReadEvent(events[i], w.Key("events").Index(i)));
    last = std::max(last, clip->events.back().time);
  }
  // Stable, so events at the same time fire in the order the file lists them.
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });

  if (root.contains("length")) {
    clip->length = anim_json::RequiredNumber(root, "length", w);
    if (clip->length < 0.0f) w.Key("length").Fail("must not be negative");
    // Walks the JSON array and not clip->events, because the sort may have moved the events and
    // the message needs the index in the file. Curve keys may lie past the length; they are not
    // checked.
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i]["time"].get<float>() > clip->length)
        w.Key("events").Index(i).Key("time").Fail("lies after the clip's length");
  } else {
    clip->length = last;
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadFromResources(Resources& r, const std::string& path) {
  auto file = r.ResolveOrThrow(path, {".json"});
  auto clip = FromText(r.ReadFileOrThrow(file), path + ".json");
  // FromText was given the name with ".json" for its error messages; the finished clip goes by its
  // resource path.
  clip->name = path;
  return clip;
}

}  // namespace engine
