#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageArg.h"

namespace engine {

class Resources;

/// What one curve of a clip drives on its target object.
enum class AnimatedProperty {
  LocalPosition,     // Vector3
  LocalEulerAngles,  // Vector3, degrees, interpolated per component (so 0 -> 360 turns once)
  LocalScale,        // Vector3
  Active,            // bool, always stepped
  Color,             // Color of the first Graphic on the target
  Alpha,             // alpha only of the first Graphic on the target
};

/// Keyed values of one property of one object below the animator.
struct AnimationCurve {
  enum class Interpolation { Linear, Step };

  std::string path;  // child path below the animator's object; "" = the object itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;                  // non-decreasing
  std::vector<std::array<float, 4>> values;  // one per time; unused components are zero

  /// The value at `time`: held at the first and last keys outside their range.
  std::array<float, 4> Evaluate(float time) const;
};

/// A handler called by name on the animator's object when playback passes `time`.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  MessageArg argument;
};

/// An animation clip asset: curves, events, length and loop flag. Immutable once loaded and shared
/// by every animator that plays it.
///
/// File format (JSON): {"length": seconds (default: the last key or event), "loop": bool,
///   "curves": [{"path": "a/b", "property": "localPosition" | "localEulerAngles" | "localScale" |
///               "active" | "color" | "alpha", "interpolation": "linear" | "step",
///               "keys": [{"time": t, "value": v}, ...]}],
///   "events": [{"time": t, "function": "Name", and at most one of "int" | "float" | "string"}]}
class AnimationClip {
 public:
  /// Playback never divides by less than this, so a single-pose clip still has a finite
  /// normalized time.
  static constexpr float MIN_LENGTH = 1.0f / 60.0f;

  std::string name;  // resource path
  float length = 0.0f;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;  // sorted by time

  /// Length used for playback and normalized time (never below MIN_LENGTH).
  float PlaybackLength() const { return length < MIN_LENGTH ? MIN_LENGTH : length; }

  static std::shared_ptr<AnimationClip> LoadFromResources(Resources& r, const std::string& path);
  /// Parses clip JSON text; `file` names it in errors. Throws LoadError.
  static std::shared_ptr<AnimationClip> FromText(std::string_view text, const std::string& file);
};

}  // namespace engine
