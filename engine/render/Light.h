#pragma once
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
ENGINE_NAMED_ENUM_CODEC(LightType, {"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                        {"Point", LightType::Point})

/// A light source. Directional lights shine along their object's forward; point and spot lights
/// reach `range` units from their object.
class Light final : public Behaviour {
 public:
  LightType type() const { return type_; }
  void set_type(LightType t) { type_ = t; }
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  float intensity() const { return intensity_; }
  void set_intensity(float i) { intensity_ = i; }
  float range() const { return range_; }
  void set_range(float r) { range_ = r; }
  /// Full cone angle of a spot light in degrees.
  float spot_angle() const { return spot_angle_; }
  void set_spot_angle(float a) { spot_angle_ = a; }
  bool shadows() const { return shadows_; }
  void set_shadows(bool s) { shadows_ = s; }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Light>& b) {
    // "type" names the component in a template, so the kind is written "lightType".
    b.Field("lightType", &Light::type_)
        .Field("color", &Light::color_)
        .Field("intensity", &Light::intensity_)
        .Field("range", &Light::range_)
        .Field("spotAngle", &Light::spot_angle_)
        .Field("shadows", &Light::shadows_);
  }

 private:
  LightType type_ = LightType::Directional;
  Color color_ = Color::white();
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  float spot_angle_ = 30.0f;
  bool shadows_ = false;
};

}  // namespace engine
