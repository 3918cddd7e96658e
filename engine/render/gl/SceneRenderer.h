#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/gl/GlProgram.h"

namespace engine {
class Camera;
class Engine;
class Light;
class Material;
class RenderSystem;
class Renderer;
}  // namespace engine

namespace engine::gl {

/// How a material is drawn, from its shader name and colour: opaque and lit unless the name says
/// otherwise ("Unlit" draws without light; "Transparent", "Fade", "Particle" or a colour with
/// alpha below 1 blend over what is behind; "Additive" or "/Add" adds light). "_ShnIntense"
/// scales the highlight, the rim light and the light's contrast; "_Emission" makes it glow.
struct MaterialLook {
  Color color = Color::white();
  float shine = 1.0f;     // "_ShnIntense", 1 when the material has none
  float emission = 0.0f;  // "_Emission" (a float), 0 when absent
  bool unlit = false;
  bool transparent = false;
  bool additive = false;
  /// Effects ("Particle" shaders and additive ones) fade out towards their edges instead of
  /// showing the hard outline of their mesh.
  bool soft = false;
};
MaterialLook LookOf(const Material* m);

/// Draws what the render system holds into the current framebuffer: for each camera by depth,
/// its sky (a gradient from the background colour, with the fog colour at the horizon and the
/// sun's glow), opaque renderers batched per mesh, then transparent ones back to front; one
/// directional light with a soft (filtered) shadow map when the light has shadows; fog; and at
/// the end the post-processing vignette. Needs a current GL 3.3 core context for its whole life.
class SceneRenderer {
 public:
  struct Stats {
    int draw_calls = 0;
    int instances = 0;
    int shadow_casters = 0;
    int culled = 0;
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  /// Draws into the bound framebuffer of `width` x `height` pixels (cameras use their pixel rect).
  void Render(RenderSystem& rs, int width, int height);
  const Stats& stats() const { return stats_; }
  void set_shadow_map_size(int s) { shadow_size_wanted_ = s; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    bool flat = false;  // one facing with texture coordinates (a quad): soft effects fade by uv
    std::int64_t last_used = 0;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float params[4];
  };
  struct Item {
    GpuMesh* mesh;
    Instance inst;
    bool casts, transparent, additive, soft;
    int layer;
    float depth;  // distance from the camera, for sorting
    Vector3 center, extents;
  };

  GpuMesh* MeshFor(const Renderer& r);
  GpuMesh* Upload(const Mesh& mesh, std::shared_ptr<const Mesh> owner);
  void Release(GpuMesh& m);
  void Collect(RenderSystem& rs);
  void RenderShadows(const Camera& cam, Vector3 light_dir);
  void DrawCamera(RenderSystem& rs, Camera& cam, int width, int height);
  void DrawSky(const Camera& cam, const Matrix4x4& view_proj);
  void DrawBatches(std::vector<const Item*>& items, GlProgram& program, bool sort_by_mesh);
  void DrawVignette(RenderSystem& rs, int width, int height);
  void EnsureShadowMap();

  GlProgram lit_, depth_, sky_, vignette_;
  GLuint empty_vao_ = 0, instance_vbo_ = 0;
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  GLuint target_fbo_ = 0;  // the framebuffer bound when Render began
  int shadow_size_ = 0, shadow_size_wanted_ = 2048;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<std::unique_ptr<GpuMesh>> transient_;  // meshes without an owner, dropped each frame
  std::vector<Item> items_;
  std::vector<Instance> upload_;
  std::int64_t frame_ = 0;
  Stats stats_;

  // The frame's light.
  bool has_light_ = false;
  Vector3 light_dir_{0.3f, -0.8f, 0.5f};
  Color light_color_ = Color::white();
  bool shadows_on_ = false;
  Matrix4x4 shadow_matrix_;
  float shadow_texel_world_ = 0.05f;
};

}  // namespace engine::gl
