#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Bounds.h"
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
/// scales the highlight and the light's contrast; "_Emission" makes it glow. Smooth opaque
/// figures get a rim light ("_Rim") and an ink line at their outline ("_Outline"). A ground
/// paints a tiling pattern by world position: "_DetailColor" in broad patches and fine grain,
/// as much as "_DetailStrength" (0: none), one tile every "_DetailScale" metres, with the dark
/// joints of paving cells by "_DetailTiles" (0 to 1).
struct MaterialLook {
  Color color = Color::white();
  float shine = 1.0f;                   // "_ShnIntense", 1 when the material has none
  float emission = 0.0f;                // "_Emission" (a float), 0 when absent
  float rim = 1.0f;                     // "_Rim"
  float outline = 1.0f;                 // "_Outline"
  Color detail_color = Color::white();  // "_DetailColor"
  float detail_strength = 0.0f;         // "_DetailStrength"
  float detail_scale = 4.0f;            // "_DetailScale"
  float detail_tiles = 0.0f;            // "_DetailTiles"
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
    // With profiling on: milliseconds of each pass, GPU work included.
    double collect_ms = 0, shadow_ms = 0, opaque_ms = 0, transparent_ms = 0, post_ms = 0;
  };

  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  /// Hands the programs' sources to the driver (Init does, if this was not called before it):
  /// they compile while the rest is set up, Init's and other renderers'.
  void StartPrograms();
  /// Draws into the bound framebuffer of `width` x `height` pixels (cameras use their pixel rect).
  void Render(RenderSystem& rs, int width, int height);
  const Stats& stats() const { return stats_; }
  void set_shadow_map_size(int s) { shadow_size_wanted_ = s; }
  /// Waits for the GPU after each pass to time it (slower; for the statistics display).
  void set_profiling(bool on) { profiling_ = on; }

 private:
  struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    bool flat = false;      // one facing with texture coordinates (a quad): soft effects fade by uv
    bool flat_any = false;  // every normal the same, with or without texture coordinates
    bool smooth = false;    // rounded (normals vary across faces): gets the rim light and ink line
    Bounds local_bounds;
    // Coarser versions of a built-in round shape (medium, low), for small or shadow drawing.
    GpuMesh* lower[2] = {nullptr, nullptr};
    std::int64_t last_used = 0;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float params[4];
    float detail[4];  // the detail colour over the base colour (rgb), its strength
    float style[4];   // rim light, ink line, metres per detail tile, paving
  };
  struct Item {
    GpuMesh* mesh;
    Instance inst;
    bool casts, transparent, additive, soft;
    int layer;
    // The version of `mesh` each pass draws (set per camera).
    const GpuMesh* draw;
    const GpuMesh* shadow_draw;
    float depth;  // distance from the camera, for sorting
    Vector3 center, extents;
  };

  GpuMesh* MeshFor(const Renderer& r);
  GpuMesh* Upload(const Mesh& mesh, std::shared_ptr<const Mesh> owner, bool keep = false);
  void Release(GpuMesh& m);
  void Collect(RenderSystem& rs);
  /// The light's view for this camera and what casts into it (sorted for drawing).
  std::vector<const Item*> ShadowSetup(const Camera& cam, Vector3 light_dir);
  void RenderShadows(const std::vector<const Item*>& casters, std::size_t base);
  void DrawCamera(RenderSystem& rs, Camera& cam, int width, int height);
  void DrawSky(const Camera& cam, const Matrix4x4& view_proj);
  void SortByMesh(std::vector<const Item*>& items, const GpuMesh* Item::*which);
  /// Points the bound vertex array's instance attributes at record `first_record`.
  void InstancePointers(std::size_t first_record);
  bool base_instance_ = false;  // glDrawElementsInstancedBaseInstance is there (GL 4.2)
  /// Appends the items' instance records to the frame's upload; returns the first one's index.
  std::size_t Stage(const std::vector<const Item*>& items);
  /// Draws items whose records start at `base_index` of the uploaded instances, each with the
  /// mesh version its `which` field names.
  void DrawBatches(const std::vector<const Item*>& items, GlProgram& program, std::size_t base_index,
                   const GpuMesh* Item::*which);
  /// Adds the coarser versions of a built-in sphere, capsule or cylinder.
  void MakeLods(GpuMesh& g, const Mesh& mesh);
  void SetVignette(RenderSystem& rs, int width, int height);
  void EnsureShadowMap();

  bool programs_started_ = false;
  GlProgram lit_, lit_detail_, depth_, sky_;  // lit_detail_: lit_ with the ground pattern
  GLuint sky_vao_ = 0, sky_vbo_ = 0, instance_vbo_ = 0;
  GLuint shadow_fbo_ = 0, shadow_tex_ = 0;
  GLuint detail_tex_ = 0;  // the ground's tiling pattern (DetailPattern)
  GLuint target_fbo_ = 0;  // the framebuffer bound when Render began
  int shadow_size_ = 0, shadow_size_wanted_ = 1024;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::vector<std::unique_ptr<GpuMesh>> transient_;                     // meshes without an owner, dropped each frame
  std::vector<std::unique_ptr<GpuMesh>> lods_;                          // coarse versions of the built-in shapes
  std::unordered_map<std::string, std::array<GpuMesh*, 2>> lod_cache_;  // by shape name
  std::unordered_map<std::string, std::size_t> lod_source_vertices_;
  // The built-in shapes with coarser forms, by name and vertex count (made once, when first needed).
  struct BuiltinShape {
    std::string name;
    std::size_t vertices = 0;
  };
  std::vector<BuiltinShape> builtin_shapes_;  // sphere, capsule, cylinder
  std::vector<Item> items_;
  std::vector<Instance> upload_;
  std::int64_t frame_ = 0;
  Stats stats_;
  bool profiling_ = false;
  double Lap();  // ms since the previous lap when profiling, else 0
  std::int64_t lap_ns_ = 0;

  // The frame's light.
  bool has_light_ = false;
  Vector3 light_dir_{0.3f, -0.8f, 0.5f};
  Color light_color_ = Color::white();
  bool shadows_on_ = false;
  Matrix4x4 shadow_matrix_, shadow_vp_;
  float shadow_texel_world_ = 0.05f;
  // The frame's vignette, applied by the scene shaders (so it costs no pass of its own).
  bool vig_on_ = false;
  GLuint vig_tex_ = 0;
  float vig_key_[7] = {};  // the settings the texture was made for
  int frame_w_ = 1, frame_h_ = 1;
  void VignetteUniforms(GlProgram& p);
};

}  // namespace engine::gl
