#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector4.h"

namespace engine {

class Resources;

/// A shader name and named properties (colours, floats, vectors, texture paths), e.g. "_Color"
/// and "_ShnIntense". Shared materials are assets (immutable, shared through
/// shared_ptr<const Material>); a renderer's `material()` gives it a private copy to change.
class Material {
 public:
  Material() = default;
  explicit Material(std::string shader) : shader_(std::move(shader)) {}

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& shader() const { return shader_; }
  void set_shader(std::string s) { shader_ = std::move(s); }

  /// Whether any property of that name is set (of any kind).
  bool HasProperty(std::string_view name) const;
  /// Unset colours read as (0, 0, 0, 0), unset floats as 0, unset vectors as zero, unset textures as "".
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color c);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float f);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 v);
  const std::string& GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::string resource_path);

  /// "_Color".
  Color color() const { return GetColor("_Color"); }
  void set_color(Color c) { SetColor("_Color", c); }

  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, std::string, std::less<>>& textures() const { return textures_; }

  /// A JSON file "<path>.json": {"shader": "...", "colors": {"_Color": [r, g, b, a]},
  /// "floats": {"_ShnIntense": 0.5}, "vectors": {...: [x, y, z, w]}, "textures": {...: "path"}}.
  /// Throws LoadError naming the file and the field.
  static std::shared_ptr<Material> LoadFromResources(Resources& r, const std::string& path);

 private:
  std::string name_;
  std::string shader_ = "Standard";
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::string, std::less<>> textures_;
};

}  // namespace engine
