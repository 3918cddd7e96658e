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
  Color fog_color{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fog_mode = FogMode::ExponentialSquared;
  float fog_density = 0.01f;
  float fog_start_distance = 0.0f;
  float fog_end_distance = 300.0f;
  Color ambient_light{0.212f, 0.227f, 0.259f, 1.0f};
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
  static Color fog_color();
  static void set_fog_color(Color c);
  static FogMode fog_mode();
  static void set_fog_mode(FogMode m);
  static float fog_density();
  static void set_fog_density(float d);
  static float fog_start_distance();
  static void set_fog_start_distance(float d);
  static float fog_end_distance();
  static void set_fog_end_distance(float d);
  static Color ambient_light();
  static void set_ambient_light(Color c);
};

}  // namespace engine
