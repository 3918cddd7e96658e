#pragma once
#include <string>

#include "engine/assets/JsonUtil.h"
#include "engine/core/Color.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// The scene's fog and ambient light. Each scene load starts from these defaults and applies the
/// scene's "render" section; code may change them at any time.
struct RenderSettingsData {
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  float clouds = 0.0f;  // how much of the sky's cartoon clouds the renderer draws: 0 (a clear sky) to 1

  /// Applies a "render" section: {"fog": bool, "fogColor": colour, "fogMode": "Linear" |
  /// "Exponential" | "ExponentialSquared", "fogDensity", "fogStartDistance", "fogEndDistance",
  /// "ambientLight", "clouds" (0 to 1)}; keys left out keep their value. Throws LoadError naming `file` and the key;
  /// nothing is changed then.
  void Read(const Json& section, const std::string& file);
};

/// Static access to the current engine's render settings.
class RenderSettings {
 public:
  static bool fog();
  static void set_fog(bool f);
  static Color fogColor();
  static void set_fogColor(Color c);
  static FogMode fogMode();
  static void set_fogMode(FogMode m);
  static float fogDensity();
  static void set_fogDensity(float d);
  static float fogStartDistance();
  static void set_fogStartDistance(float d);
  static float fogEndDistance();
  static void set_fogEndDistance(float d);
  static Color ambientLight();
  static void set_ambientLight(Color c);
};

}  // namespace engine
