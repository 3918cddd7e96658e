#pragma once
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ray.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector3.h"
#include "engine/assets/NamedEnumCodec.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
ENGINE_NAMED_ENUM_CODEC(CameraClearFlags, {"Skybox", CameraClearFlags::Skybox},
                        {"SolidColor", CameraClearFlags::SolidColor}, {"Depth", CameraClearFlags::Depth},
                        {"Nothing", CameraClearFlags::Nothing})

/// A view into the scene from its object's position and rotation (scale is ignored), looking
/// along the object's forward (+z). Screen points are in pixels with the origin at the bottom
/// left of the screen; viewport points are 0..1 across the camera's `rect`; a point's z is its
/// distance in front of the camera along the view direction.
class Camera final : public Behaviour {
 public:
  /// Vertical field of view in degrees, kept in [1e-5, 179].
  float field_of_view() const { return field_of_view_; }
  void set_field_of_view(float f);
  float near_clip_plane() const { return near_; }
  void set_near_clip_plane(float n) { near_ = n; }
  float far_clip_plane() const { return far_; }
  void set_far_clip_plane(float f) { far_ = f; }
  Color background_color() const { return background_; }
  void set_background_color(Color c) { background_ = c; }
  CameraClearFlags clear_flags() const { return clear_flags_; }
  void set_clear_flags(CameraClearFlags f) { clear_flags_ = f; }
  /// The part of the screen it draws to, normalised (0, 0, 1, 1 = all of it).
  Rect rect() const { return rect_; }
  void set_rect(Rect r) { rect_ = r; }
  bool orthographic() const { return orthographic_; }
  void set_orthographic(bool o) { orthographic_ = o; }
  /// Half the view's height in world units when orthographic.
  float orthographic_size() const { return orthographic_size_; }
  void set_orthographic_size(float s) { orthographic_size_ = s; }
  /// Drawing order among cameras: lower first.
  float depth() const { return depth_; }
  void set_depth(float d) { depth_ = d; }
  int culling_mask() const { return culling_mask_; }
  void set_culling_mask(int m) { culling_mask_ = m; }

  /// `rect` in screen pixels (clamped to the screen).
  Rect pixel_rect() const;
  int pixel_width() const;
  int pixel_height() const;
  /// Width over height of the pixel rect (1 for an empty one).
  float aspect() const;

  /// The ray from the near plane through a screen point (z ignored). Perspective rays start at
  /// the camera's near plane and spread; orthographic rays all run along the view direction.
  Ray ScreenPointToRay(Vector3 screen_point) const;
  Ray ViewportPointToRay(Vector3 viewport_point) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport_point) const;
  Vector3 ScreenToWorldPoint(Vector3 screen_point) const;
  Vector3 ScreenToViewportPoint(Vector3 screen_point) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport_point) const;

  /// World to view space (x right, y up, z forward).
  Matrix4x4 world_to_camera_matrix() const;
  /// View space to clip space (z in [-1, 1]).
  Matrix4x4 projection_matrix() const;

  /// The first enabled camera (in enabling order) on an active object tagged "MainCamera", or null.
  static Camera* main();
  /// Every enabled camera on an active object, in enabling order.
  static std::vector<Camera*> all_cameras();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Camera>& b);

 private:
  // Camera-space point for a viewport point at distance z.
  Vector3 ViewportToCamera(float vx, float vy, float z) const;

  float field_of_view_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  Color background_{0.192f, 0.302f, 0.475f, 0.0f};
  CameraClearFlags clear_flags_ = CameraClearFlags::Skybox;
  Rect rect_{0, 0, 1, 1};
  bool orthographic_ = false;
  float orthographic_size_ = 5.0f;
  float depth_ = 0.0f;
  int culling_mask_ = -1;
};

}  // namespace engine
