/*
 * Draws the scene with instanced batches, camera by camera. Render picks the sun, collects one
 * Item per drawable renderer and prepares the vignette, then DrawCamera culls, chooses detail
 * levels, sorts, uploads all instances at once and runs the shadow, opaque, ground, sky and
 * transparent passes. Items point into the mesh caches and are rebuilt each frame, and each camera
 * writes its own depth and mesh choice into them, so a camera's lists must be drawn before the
 * next camera starts. Init has to succeed before Render.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DetailPattern.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/gl/SceneShaders.h"

namespace engine::gl {

namespace {

constexpr float SHADOW_DISTANCE = 60.0f;  // world units of the view that receive shadows

bool NameHas(const std::string& hay, const char* needle) {
  // Both sides are lowered, so "Unlit" matches "unlit". The unsigned char parameter matters
  // because std::tolower is undefined for negative values other than EOF.
  std::string h = hay, n = needle;
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return h.find(n) != std::string::npos;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }
Color Scale(Color c, float s) { return Color(c.r * s, c.g * s, c.b * s, c.a); }

// Inverse transpose of the upper 3x3 of `m`, column-major into out[9]; the identity for a
// degenerate (zero-scaled) matrix, which then draws nothing visible anyway.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  // Expansion along the first row. A scale of (2, 1, 1) has diagonal cofactors 1, 2, 2 and det 2,
  // so the result is diag(0.5, 1, 1).
  float det = a * A + b * B + c * C;
  // The determinant is the cube of a uniform scale, so scales below about 0.0001 also take this
  // branch.
  if (std::fabs(det) < 1e-12f) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, id, sizeof(id));
    return;
  }
  // inverse = adj / det with adj = cofactor^T; its transpose is cofactor / det. Column-major:
  // column j holds row entries (0..2, j).
  float inv = 1.0f / det;
  float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};  // cof[row][col]
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * inv;
}

struct Plane {
  float a, b, c, d;
};

// Planes of a view-projection matrix (points inside have a*x + b*y + c*z + d >= 0).
void FrustumPlanes(const Matrix4x4& vp, Plane out[6]) {
  auto row = [&](int r) { return Vector4{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Inside means -w <= x, y, z <= w in clip space, so each plane is the w row plus or minus one
  // axis row. The normals are not unit length; BoxVisible can use them as they are because both
  // sides of its comparison scale alike.
  Vector4 p[6] = {
      {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
      {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
      {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
  for (int i = 0; i < 6; ++i) out[i] = {p[i].x, p[i].y, p[i].z, p[i].w};
}

// `c` is the centre and `e` the half size of an axis-aligned box; `r` is the box's reach along the
// plane's normal. For the plane x >= 0 and e.x = 2, a centre at -1 stays and one at -3 is
// rejected. A box outside near a frustum corner can still pass, which costs a draw but loses
// nothing visible.
bool BoxVisible(const Plane planes[6], Vector3 c, Vector3 e) {
  for (int i = 0; i < 6; ++i) {
    const Plane& p = planes[i];
    float r = e.x * std::fabs(p.a) + e.y * std::fabs(p.b) + e.z * std::fabs(p.c);
    if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -r) return false;
  }
  return true;
}

Matrix4x4 ViewMatrix(Vector3 pos, Quaternion rot) { return Matrix4x4::TRS(pos, rot, Vector3::one()).inverse(); }

}  // namespace

// Milliseconds since the previous call, with the GPU's queued work included through glFinish. The
// first call only starts the clock and gives 0. Callers discard one result to restart the clock
// before the part they want to time.
double SceneRenderer::Lap() {
  if (!profiling_) return 0.0;
  glFinish();
  std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  double ms = lap_ns_ ? static_cast<double>(now - lap_ns_) / 1e6 : 0.0;
  lap_ns_ = now;
  return ms;
}

// Reads a material into plain values. No material gives light grey, and a property the material
// lacks keeps its default. The kind of surface (unlit, additive, soft, transparent) comes from
// words in the shader's name, except that an alpha below 0.999 also makes it transparent.
MaterialLook LookOf(const Material* m) {
  MaterialLook look;
  if (!m) {
    look.color = Color(0.8f, 0.8f, 0.8f, 1.0f);
    return look;
  }
  look.color = m->HasProperty("_Color") ? m->GetColor("_Color") : Color::white();
  look.shine = m->HasProperty("_ShnIntense") ? m->GetFloat("_ShnIntense") : 1.0f;
  look.emission = m->HasProperty("_Emission") ? m->GetFloat("_Emission") : 0.0f;
  if (m->HasProperty("_Rim")) look.rim = m->GetFloat("_Rim");
  if (m->HasProperty("_Outline")) look.outline = m->GetFloat("_Outline");
  if (m->HasProperty("_DetailColor")) look.detail_color = m->GetColor("_DetailColor");
  if (m->HasProperty("_DetailStrength")) look.detail_strength = std::clamp(m->GetFloat("_DetailStrength"), 0.0f, 1.0f);
  if (m->HasProperty("_DetailScale")) look.detail_scale = std::max(0.05f, m->GetFloat("_DetailScale"));
  if (m->HasProperty("_DetailTiles")) look.detail_tiles = std::clamp(m->GetFloat("_DetailTiles"), 0.0f, 1.0f);
  const std::string& s = m->shader();
  look.unlit = NameHas(s, "unlit");
  // Additive implies soft and transparent below; DrawBatches switches to additive blending only
  // for transparent items.
  look.additive = NameHas(s, "additive") || NameHas(s, "/add");
  look.soft = look.additive || NameHas(s, "particle");
  look.transparent = look.additive || NameHas(s, "transparent") || NameHas(s, "fade") || NameHas(s, "particle") ||
                     look.color.a < 0.999f;
  return look;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
  for (auto& [k, m] : meshes_) Release(m);
  for (auto& m : transient_) Release(*m);
  // `lods_` owns the coarse shapes that many meshes point to through `lower`, so they are released
  // once, here.
  for (auto& m : lods_) Release(*m);
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (sky_vbo_) glDeleteBuffers(1, &sky_vbo_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
  if (shadow_fbo_) glDeleteFramebuffers(1, &shadow_fbo_);
  if (vig_tex_) glDeleteTextures(1, &vig_tex_);
  if (detail_tex_) glDeleteTextures(1, &detail_tex_);
}

void SceneRenderer::StartPrograms() {
  // Init can call this whether or not the compiles were already started; a second call does
  // nothing.
  if (programs_started_) return;
  programs_started_ = true;
  lit_.Start("lit", shaders::LIT_VERTEX, shaders::WithVignette(shaders::LIT_FRAGMENT));
  lit_detail_.Start("lit with ground detail", shaders::LIT_VERTEX,
                    shaders::WithGroundDetail(shaders::WithVignette(shaders::LIT_FRAGMENT)));
  depth_.Start("depth", shaders::DEPTH_VERTEX, shaders::DEPTH_FRAGMENT);
  sky_.Start("sky", shaders::SKY_VERTEX, shaders::WithVignette(shaders::SKY_FRAGMENT));
}

bool SceneRenderer::Init(std::string* error) {
  StartPrograms();
  // The sky's screen-covering triangle.
  const float tri[6] = {-1, -1, 3, -1, -1, 3};
  // The corners (-1, -1), (3, -1) and (-1, 3) cover the whole clip square, since the long edge
  // passes through (1, 1).
  glGenVertexArrays(1, &sky_vao_);
  glGenBuffers(1, &sky_vbo_);
  glBindVertexArray(sky_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, sky_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(tri), tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  // Must exist before any Upload, which points each vertex array's instance attributes at this
  // buffer.
  glGenBuffers(1, &instance_vbo_);
  base_instance_ = HasBaseInstance();
  const DetailPattern pattern = DetailPattern::Make();
  glGenTextures(1, &detail_tex_);
  glBindTexture(GL_TEXTURE_2D, detail_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pattern.size, pattern.size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pattern.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The programs' results last: the driver has compiled them while the pattern was made.
  for (GlProgram* p : {&lit_, &lit_detail_, &depth_, &sky_})
    if (!p->Finish(error)) return false;
  return true;
}

// Deletes the GL objects but not the struct or the meshes in `lower`. Zeroing the names makes a
// repeated call do nothing.
void SceneRenderer::Release(GpuMesh& m) {
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  m.vao = m.vbo = m.ibo = 0;
}

// Builds vertex, index and attribute state for a mesh; null when it is invalid or has no
// triangles. With an `owner` the result is cached in `meshes_` by address. Without one, `keep`
// puts it in `lods_`, which lasts until destruction, otherwise in `transient_`, which the next
// Render empties.
SceneRenderer::GpuMesh* SceneRenderer::Upload(const Mesh& mesh, std::shared_ptr<const Mesh> owner, bool keep) {
  if (std::string err = mesh.Check(); !err.empty()) {
    Log::Warning("mesh \"" + mesh.name + "\" is not drawn: " + err);
    return nullptr;
  }
  if (mesh.triangles.empty()) return nullptr;
  std::vector<Vector3> normals = mesh.normals;
  // Missing or mismatched normals are computed on a copy, because the caller's mesh is const.
  if (normals.size() != mesh.vertices.size()) {
    Mesh copy = mesh;
    copy.RecalculateNormals();
    normals = copy.normals;
  }
  const bool has_uv = mesh.uv.size() == mesh.vertices.size();
  std::vector<float> data;
  data.reserve(mesh.vertices.size() * 8);
  bool flat = true;
  // Rounded: few triangles whose three corners share one normal (a box or a cylinder's caps do).
  std::size_t faceted = 0;
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const Vector3& a = normals[static_cast<std::size_t>(mesh.triangles[t])];
    faceted += Vector3::Dot(a, normals[static_cast<std::size_t>(mesh.triangles[t + 1])]) > 0.9999f &&
               Vector3::Dot(a, normals[static_cast<std::size_t>(mesh.triangles[t + 2])]) > 0.9999f;
  }
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vector3& p = mesh.vertices[i];
    const Vector3& n = normals[i];
    Vector2 uv = has_uv ? mesh.uv[i] : Vector2{0.5f, 0.5f};
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    // Stays true only while every normal points nearly the same way as the first one.
    flat = flat && Vector3::Dot(n, normals[0]) > 0.999f;
  }
  GpuMesh g;
  g.source = owner;
  // `flat` also needs texture coordinates and selects the soft-edge mode in DrawBatches;
  // `flat_any` looks at the normals alone and keeps the piece from casting shadows.
  g.flat = flat && has_uv;
  g.flat_any = flat;
  // Less than a tenth of the triangles may be faceted: of 200 triangles, 19 still count as smooth
  // and 20 do not. A box has 12 of 12, so it is not smooth.
  g.smooth = faceted * 10 < mesh.triangles.size() / 3;
  g.local_bounds = mesh.bounds();
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  // 32 bytes per vertex: position at 0, normal at 12, texture coordinates at 24.
  const GLsizei vstride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vstride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vstride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vstride, reinterpret_cast<void*>(6 * sizeof(float)));
  // The index buffer binding is stored in the vertex array, so it has to be made while `g.vao` is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(std::int32_t)),
               mesh.triangles.data(), GL_STATIC_DRAW);
  // Per-instance attributes come from the shared instance buffer. With base instances the
  // pointers stay at the start of the buffer; without, each batch points them at its records.
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Divisor 1 advances these once per instance. Slots 3 to 6 hold the model matrix, 7 to 9 the
  // normal matrix, then colour, params, detail and style.
  for (GLuint a = 3; a <= 13; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  InstancePointers(0);
  glBindVertexArray(0);
  g.index_count = static_cast<GLsizei>(mesh.triangles.size());
  g.last_used = frame_;
  // Fills `g.lower`, so it must run before `g` is copied into the cache. Coarse shapes are
  // uploaded without an owner, which is what ends the recursion.
  if (owner) MakeLods(g, mesh);
  if (!owner) {
    auto& list = keep ? lods_ : transient_;
    // Held by pointer so that the address stays valid for items and `lower` when the list grows.
    list.push_back(std::make_unique<GpuMesh>(g));
    return list.back().get();
  }
  auto [it, inserted] = meshes_.insert_or_assign(owner.get(), g);
  return &it->second;
}

void SceneRenderer::MakeLods(GpuMesh& g, const Mesh& mesh) {
  // Only the built-in shapes, recognised by name and vertex count, have known coarser forms;
  // every copy of a shape shares them.
  if (auto it = lod_cache_.find(mesh.name); it != lod_cache_.end()) {
    // A mesh that shares a built-in name but has another vertex count gets no coarser form.
    if (it->second[0] && mesh.vertices.size() == lod_source_vertices_[mesh.name]) {
      g.lower[0] = it->second[0];
      g.lower[1] = it->second[1];
    }
    return;
  }
  // Names and vertex counts of the default shapes, gathered once. The indices passed to `same`
  // below follow this order.
  if (builtin_shapes_.empty())
    for (const Mesh& m : {Mesh::Sphere(), Mesh::Capsule(), Mesh::Cylinder()})
      builtin_shapes_.push_back({m.name, m.vertices.size()});
  auto same = [&](int shape) {
    return mesh.name == builtin_shapes_[shape].name && mesh.vertices.size() == builtin_shapes_[shape].vertices;
  };
  // DrawCamera uses the first below a radius of 40 pixels and the second below 12; shadows use the
  // second.
  Mesh coarse[2];
  if (same(0)) {
    coarse[0] = Mesh::Sphere(14, 10);
    coarse[1] = Mesh::Sphere(8, 6);
  } else if (same(1)) {
    coarse[0] = Mesh::Capsule(14, 4);
    coarse[1] = Mesh::Capsule(8, 2);
  } else if (same(2)) {
    coarse[0] = Mesh::Cylinder(14);
    coarse[1] = Mesh::Cylinder(8);
  } else {
    return;
  }
  for (int i = 0; i < 2; ++i) g.lower[i] = Upload(coarse[i], nullptr, /*keep=*/true);
  lod_cache_[mesh.name] = {g.lower[0], g.lower[1]};
  lod_source_vertices_[mesh.name] = mesh.vertices.size();
}

// Finds or uploads the GPU mesh of a renderer. A MeshRenderer's own shared mesh wins over its
// MeshFilter's. A renderer that offers only a plain mesh pointer has no owner to recognise it by,
// so its mesh is uploaded again each frame.
SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const Renderer& r) {
  std::shared_ptr<const Mesh> owner;
  if (auto* mr = dynamic_cast<const MeshRenderer*>(&r)) {
    owner = mr->shared_mesh();
    if (!owner)
      if (auto* f = mr->GetComponent<MeshFilter>()) owner = f->shared_mesh();
  } else if (auto* sr = dynamic_cast<const SkinnedMeshRenderer*>(&r)) {
    owner = sr->shared_mesh();
  }
  if (owner) {
    // A mesh is immutable while shared; a new mesh at a reused address is told apart by its owner.
    auto it = meshes_.find(owner.get());
    if (it != meshes_.end()) {
      if (it->second.source.lock() == owner) {
        it->second.last_used = frame_;
        return it->second.vao ? &it->second : nullptr;
      }
      // The entry holds bare GL names, so they must be deleted before it is erased.
      Release(it->second);
      meshes_.erase(it);
    }
    return Upload(*owner, owner);
  }
  const Mesh* m = r.mesh();
  return m ? Upload(*m, nullptr) : nullptr;
}

// Builds the list that all cameras of the frame share, leaving out inactive renderers and those
// without a usable mesh. Each item carries the instance record as the shaders read it, plus what
// culling and sorting need.
void SceneRenderer::Collect(RenderSystem& rs) {
  items_.clear();
  for (Renderer* r : rs.renderers().Live()) {
    if (!r->is_active_and_enabled()) continue;
    GpuMesh* gm = MeshFor(*r);
    if (!gm) continue;
    Item it{};
    it.mesh = gm;
    it.draw = it.shadow_draw = gm;
    Matrix4x4 m = r->draw_matrix();
    std::memcpy(it.inst.model, &m.m[0][0], sizeof(it.inst.model));
    NormalMatrix(m, it.inst.normal);
    MaterialLook look = LookOf(r->shared_material().get());
    it.inst.color[0] = look.color.r;
    it.inst.color[1] = look.color.g;
    it.inst.color[2] = look.color.b;
    it.inst.color[3] = look.color.a;
    it.inst.params[0] = look.shine;
    it.inst.params[1] = r->receive_shadows() ? 1.0f : 0.0f;
    it.inst.params[2] = look.unlit ? 1.0f : 0.0f;
    it.inst.params[3] = look.emission;
    // The detail colour goes in as a factor over the base colour, which the vertex light has
    // already multiplied in.
    auto over = [](float d, float c) { return d / std::max(c, 0.02f); };
    // A detail of 0.3 over a base of 0.6 gives 0.5, and 0.6 * 0.5 is 0.3 again. The floor of 0.02
    // avoids dividing by zero for a black base.
    it.inst.detail[0] = over(look.detail_color.r, look.color.r);
    it.inst.detail[1] = over(look.detail_color.g, look.color.g);
    it.inst.detail[2] = over(look.detail_color.b, look.color.b);
    // Strength 0 also keeps the item out of the ground-detail pass in DrawCamera.
    it.inst.detail[3] = look.unlit || look.transparent ? 0.0f : look.detail_strength;
    // Rim light and outline go only to rounded, opaque, lit shapes. The rim factor runs from 0.5
    // to 1 with the shine: 0.5 gives 0.75.
    const bool figure = gm->smooth && !look.transparent && !look.unlit;
    // A matte surface ("_ShnIntense" 0) keeps half the rim light.
    it.inst.style[0] = figure ? std::max(0.0f, look.rim) * (0.5f + 0.5f * std::clamp(look.shine, 0.0f, 1.0f)) : 0.0f;
    it.inst.style[1] = figure ? std::clamp(look.outline, 0.0f, 1.0f) : 0.0f;
    it.inst.style[2] = look.detail_scale;
    it.inst.style[3] = look.detail_tiles;
    // A flat piece (ground, a decal) can only shade what lies under it: it casts nothing, which
    // keeps the large ground out of the shadow pass.
    it.casts = r->cast_shadows() && !look.transparent && !gm->flat_any;
    it.transparent = look.transparent;
    it.additive = look.additive;
    it.soft = look.soft;
    it.layer = r->game_object()->layer();
    // A world-space axis-aligned box, the form BoxVisible expects.
    Bounds b = gm->local_bounds.Transformed(m);
    it.center = b.center;
    it.extents = b.extents;
    items_.push_back(it);
  }
}

// Makes the depth texture again only when the wanted size changed; the framebuffer is made once
// and gets the new texture attached. It stays bound on return from a rebuild, so DrawCamera must
// bind its own target before drawing.
void SceneRenderer::EnsureShadowMap() {
  if (shadow_tex_ && shadow_size_ == shadow_size_wanted_) return;
  if (shadow_tex_) glDeleteTextures(1, &shadow_tex_);
  if (!shadow_fbo_) glGenFramebuffers(1, &shadow_fbo_);
  shadow_size_ = shadow_size_wanted_;
  glGenTextures(1, &shadow_tex_);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  // UNSIGNED_INT: the one type GL ES accepts for a 24-bit depth texture (no data is uploaded).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_size_, shadow_size_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Shadow sampler lookups return the outcome of a depth comparison instead of the stored depth,
  // and linear filtering can then soften the edge between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
  const GLenum no_colour = GL_NONE;
  glDrawBuffers(1, &no_colour);  // glDrawBuffer is not in GL ES
  glReadBuffer(GL_NONE);
}

// The vertex array and the instance buffer must be bound, since glVertexAttribPointer records
// both. A matrix attribute takes one slot per column: four of 16 bytes for the model, three of 12
// for the normals.
void SceneRenderer::InstancePointers(std::size_t first_record) {
  const std::size_t base = first_record * sizeof(Instance);
  const GLsizei stride = sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
  for (int c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 12));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, params)));
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, detail)));
  glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, style)));
}

// Groups items that share the mesh chosen by `which`: `draw` for the picture, `shadow_draw` for
// the shadow map. A group takes its place from the smallest depth among its members.
void SceneRenderer::SortByMesh(std::vector<const Item*>& items, const GpuMesh* Item::*which) {
  // Batches by mesh, nearest batch first, so the depth test spares the shading of what is hidden.
  std::unordered_map<const GpuMesh*, float> nearest;
  for (const Item* it : items) {
    auto [pos, fresh] = nearest.emplace(it->*which, it->depth);
    if (!fresh) pos->second = std::min(pos->second, it->depth);
  }
  std::stable_sort(items.begin(), items.end(), [&](const Item* a, const Item* b) {
    if (a->*which == b->*which) return false;
    float da = nearest[a->*which], db = nearest[b->*which];
    // Without the pointer as tie-break, two meshes with equal nearest depth would compare equal
    // and their items could interleave, splitting the batches.
    return da != db ? da < db : a->*which < b->*which;
  });
}

// Appends the instance records in list order and returns the index of the first. The list must
// already be sorted, because DrawBatches takes record base + i for item i.
std::size_t SceneRenderer::Stage(const std::vector<const Item*>& items) {
  std::size_t base = upload_.size();
  for (const Item* it : items) upload_.push_back(it->inst);
  return base;
}

void SceneRenderer::DrawBatches(const std::vector<const Item*>& items, GlProgram& program, std::size_t base_index,
                                const GpuMesh* Item::*which) {
  if (items.empty()) return;
  // A program without one of these uniforms reports -1, and its updates are skipped.
  GLint additive_loc = program.Uniform("u_additive");
  GLint soft_loc = program.Uniform("u_soft");
  // Matches the ordinary blending that DrawCamera sets before the transparent pass, so the blend
  // function changes only where the kind changes.
  bool additive_state = false;
  if (additive_loc >= 0) glUniform1f(additive_loc, 0.0f);
  std::size_t i = 0;
  while (i < items.size()) {
    // Extends the run over neighbours that can share a draw. Meshes A A B A make three draws of 2,
    // 1 and 1 instances, so the order of the list is kept.
    std::size_t j = i + 1;
    while (j < items.size() && items[j]->*which == items[i]->*which && items[j]->additive == items[i]->additive &&
           items[j]->soft == items[i]->soft)
      ++j;
    const Item& first = *items[i];
    const GpuMesh& mesh = *(first.*which);
    if (soft_loc >= 0) glUniform1i(soft_loc, first.soft ? (mesh.flat ? 1 : 2) : 0);
    if (additive_loc >= 0 && first.transparent && first.additive != additive_state) {
      additive_state = first.additive;
      glUniform1f(additive_loc, additive_state ? 1.0f : 0.0f);
      if (additive_state)
        glBlendFunc(GL_ONE, GL_ONE);
      else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindVertexArray(mesh.vao);
    const std::size_t first_record = base_index + i;
    if (base_instance_) {
      // Changing attribute offsets per draw makes the software rasteriser rebuild its vertex
      // fetch each time; a base instance keeps them fixed.
      DrawInstancedFrom(mesh.index_count, static_cast<GLsizei>(j - i), static_cast<GLuint>(first_record));
    } else {  // GL ES 3.0 has no base instance: point the instance attributes at the first record.
      // The attribute pointers take whichever buffer is bound now, and the change stays in this
      // mesh's vertex array until it is pointed elsewhere.
      glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
      InstancePointers(first_record);
      glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
    }
    ++stats_.draw_calls;
    stats_.instances += static_cast<int>(j - i);
    i = j;
  }
  glBindVertexArray(0);
}

// Fits the light's view around what this camera sees and returns the casters, sorted for drawing.
// It also sets `shadow_vp_`, `shadow_matrix_` and `shadow_texel_world_`. The casters still have to
// be staged and uploaded before RenderShadows can draw them.
std::vector<const SceneRenderer::Item*> SceneRenderer::ShadowSetup(const Camera& cam, Vector3 light_dir) {
  EnsureShadowMap();
  // A sphere around the near part of the view, so the map neither swims when the camera turns
  // nor wastes texels on far hills.
  Transform* ct = cam.transform();
  Vector3 cpos = ct->position();
  Quaternion crot = ct->rotation();
  float far_d = std::min(cam.far_clip_plane(), SHADOW_DISTANCE);
  float near_d = cam.near_clip_plane();
  float tan_v = std::tan(cam.field_of_view() * Mathf::DEG2RAD * 0.5f);
  float tan_h = tan_v * cam.aspect();
  Vector3 corners[8];
  int k = 0;
  for (float d : {near_d, far_d})
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        // An orthographic view is equally wide at both distances; a perspective one widens in
        // proportion to `d`.
        Vector3 local = cam.orthographic()
                            ? Vector3{sx * cam.orthographic_size() * cam.aspect(), sy * cam.orthographic_size(), d}
                            : Vector3{sx * tan_h * d, sy * tan_v * d, d};
        corners[k++] = cpos + crot * local;
      }
  Vector3 center{};
  for (const Vector3& c : corners) center = center + c * 0.125f;
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, center));
  // Rounding up to quarter units (10.1 becomes 10.25) absorbs small float differences between
  // frames, which would otherwise change the texel size.
  radius = std::ceil(radius * 4.0f) / 4.0f;

  // An up vector nearly parallel to the light would leave the rotation undefined, so a
  // near-vertical light uses forward instead.
  Quaternion lrot =
      Quaternion::LookRotation(light_dir, std::fabs(light_dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
  // Snap the centre to whole texels in the light's space.
  float texel = 2.0f * radius / static_cast<float>(shadow_size_);
  // Moving only in texel steps keeps shadow edges from crawling as the camera moves. With radius
  // 32 and a 2048 map a texel is 0.03125, so x = 1.05 snaps to 33 texels, 1.03125.
  Vector3 lc = Quaternion::Inverse(lrot) * center;
  lc.x = std::floor(lc.x / texel) * texel;
  lc.y = std::floor(lc.y / texel) * texel;
  center = lrot * lc;
  const float back = 80.0f;  // casters behind the sphere (towards the light) still cast
  Vector3 eye = center - light_dir * (radius + back);
  Matrix4x4 view = ViewMatrix(eye, lrot);
  // The eye is radius + back before the centre, so a depth of 2 * radius + back ends at the far
  // side of the sphere.
  Matrix4x4 proj = Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + back);
  Matrix4x4 vp = proj * view;
  Matrix4x4 bias;
  // Maps clip coordinates from -1..1 to the 0..1 of texture lookups and stored depth: -1 gives 0
  // and 1 gives 1.
  bias(0, 0) = bias(1, 1) = bias(2, 2) = 0.5f;
  bias(0, 3) = bias(1, 3) = bias(2, 3) = 0.5f;
  shadow_matrix_ = bias * vp;
  shadow_texel_world_ = texel;

  Plane planes[6];
  FrustumPlanes(vp, planes);
  std::vector<const Item*> casters;
  // Tested against the light's volume, not the camera's, so things outside the picture can still
  // cast into it.
  for (const Item& it : items_) {
    if (!it.casts || !BoxVisible(planes, it.center, it.extents)) continue;
    // A slab wider than the whole shadowed area (the ground, a floor) only shades what lies
    // under it, and drawing it would fill the entire map: it casts nothing.
    const float wide = std::max(it.extents.x, it.extents.z);
    // With radius 40 and a half width of 50, a half height of 2 is skipped (40 < 50) and one of 3
    // is kept (60).
    if (wide > radius && it.extents.y * 20.0f < wide) continue;
    // What the camera carries (a first-person gun) would only smear a blur of a few texels
    // into the bottom of the picture.
    if (Vector3::Distance(it.center, cpos) < 2.0f + it.extents.magnitude() && it.extents.magnitude() < 1.0f) continue;
    casters.push_back(&it);
  }
  stats_.shadow_casters = static_cast<int>(casters.size());
  shadow_vp_ = vp;
  // Shadows are soft anyway: round shapes cast with their coarsest version.
  for (const Item* c : casters) {
    const GpuMesh* m = c->mesh;
    // The list's pointers are const but `items_` is not, so the write is allowed.
    const_cast<Item*>(c)->shadow_draw = m->lower[1] ? m->lower[1] : m;
  }
  // Has to follow the choice above: different meshes that share a coarse shape then fall into one
  // batch.
  SortByMesh(casters, &Item::shadow_draw);
  return casters;
}

// Draws the casters' depth from the light. `base` is the casters' first record in the instance
// buffer, which must already be uploaded.
void SceneRenderer::RenderShadows(const std::vector<const Item*>& casters, std::size_t base) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_size_, shadow_size_);
  // glClear obeys the depth mask, so writing must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Both faces cast: open pieces (planes, cut surfaces) must still block the light.
  glDisable(GL_CULL_FACE);
  // Pushes the stored depth away from the light, more on slopes, so that lit surfaces do not
  // shadow themselves through rounding. It is switched off again below to keep it out of the
  // picture.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  depth_.Use();
  glUniformMatrix4fv(depth_.Uniform("u_view_proj"), 1, GL_FALSE, &shadow_vp_.m[0][0]);
  DrawBatches(casters, depth_, base, &Item::shadow_draw);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::DrawSky(const Camera& cam, const Matrix4x4& view_proj) {
  RenderSettingsData& rs = cam.game_object()->engine()->GetOrAddModule<RenderSystem>().settings();
  Color bg = cam.background_color();
  bg.a = 1.0f;
  // The background colour is the sky halfway up; above it deepens (the channels' powers raise
  // the saturation), towards the horizon it pales into the fog colour.
  Color haze = rs.fog_color;
  // A grey background of 0.5 gives about 0.26 red, 0.33 green and 0.45 blue, a darker and bluer
  // top.
  Color zenith(std::pow(bg.r, 1.8f) * 0.9f, std::pow(bg.g, 1.5f) * 0.92f, std::pow(bg.b, 1.1f) * 0.97f, 1.0f);
  // The same mix as `haze` in DrawCamera, so that distant surfaces fade towards the colour of the
  // horizon; change both together.
  Color horizon = Mix(Mix(bg, haze, 0.5f), Color::white(), 0.35f);
  Color ground = Scale(Mix(horizon, rs.ambient_light, 0.3f), 0.9f);
  Matrix4x4 inv = view_proj.inverse();
  sky_.Use();
  glUniformMatrix4fv(sky_.Uniform("u_inv_view_proj"), 1, GL_FALSE, &inv.m[0][0]);
  Vector3 cp = cam.transform()->position();
  glUniform3f(sky_.Uniform("u_cam_pos"), cp.x, cp.y, cp.z);
  glUniform3f(sky_.Uniform("u_zenith"), zenith.r, zenith.g, zenith.b);
  glUniform3f(sky_.Uniform("u_horizon"), horizon.r, horizon.g, horizon.b);
  glUniform3f(sky_.Uniform("u_ground"), ground.r, ground.g, ground.b);
  glUniform3f(sky_.Uniform("u_light_dir"), light_dir_.x, light_dir_.y, light_dir_.z);
  Color sun = has_light_ ? Scale(light_color_, 0.9f) : Color::black();
  glUniform3f(sky_.Uniform("u_sun_color"), sun.r, sun.g, sun.b);
  Vector3 fwd = cam.transform()->forward();
  glUniform3f(sky_.Uniform("u_view_dir"), fwd.x, fwd.y, fwd.z);
  glUniform1i(sky_.Uniform("u_orthographic"), cam.orthographic() ? 1 : 0);
  // DrawCamera has already bound the detail texture to unit 2.
  glUniform1i(sky_.Uniform("u_detail_map"), 2);
  glUniform1f(sky_.Uniform("u_clouds"), cam.orthographic() ? 0.0f : rs.clouds);
  VignetteUniforms(sky_);
  glEnable(GL_DEPTH_TEST);
  // The sky's depth equals the cleared depth, which GL_LESS would reject. Depth writes stay off so
  // the sky leaves the buffer as the opaque pass made it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  ++stats_.draw_calls;
}

// Draws one camera into its own pixel rectangle; an empty rectangle draws nothing. All lists are
// chosen and sorted before the single upload, and the passes then refer to it by record index.
void SceneRenderer::DrawCamera(RenderSystem& rs, Camera& cam, int width, int height) {
  Rect pr = cam.pixel_rect();
  int vx = static_cast<int>(std::lround(pr.x)), vy = static_cast<int>(std::lround(pr.y));
  int vw = static_cast<int>(std::lround(pr.width)), vh = static_cast<int>(std::lround(pr.height));
  if (vw <= 0 || vh <= 0) return;
  (void)width;
  (void)height;
  Matrix4x4 view = cam.world_to_camera_matrix();
  Matrix4x4 proj = cam.projection_matrix();
  Matrix4x4 vp = proj * view;

  std::vector<const Item*> casters;
  // Repeated for each camera because the shadowed area follows the view; the matrix and texel size
  // it sets go into the uniforms below.
  if (shadows_on_) casters = ShadowSetup(cam, light_dir_);
  Plane planes[6];
  FrustumPlanes(vp, planes);
  Vector3 cpos = cam.transform()->position();
  Vector3 cfwd = cam.transform()->forward();
  std::vector<const Item*> opaque, grounds, transparent;
  const int mask = cam.culling_mask();
  // Pixels covered by one unit at distance 1. With a height of 1000 and a 90 degree view this is
  // 500, so a radius of 1 at 25 units comes out at 20 pixels and takes the first coarser mesh.
  const float pixels_per_unit = vh * 0.5f / std::tan(cam.field_of_view() * Mathf::DEG2RAD * 0.5f);
  for (const Item& it : items_) {
    // Masking the layer to 0..31 keeps the shift within the width of the mask.
    if ((mask & (1 << (it.layer & 31))) == 0) continue;
    if (!BoxVisible(planes, it.center, it.extents)) {
      ++stats_.culled;
      continue;
    }
    // Distance to the near side of the box, so a large ground piece sorts behind what stands on it.
    const float ahead = Vector3::Dot(it.center - cpos, cfwd);
    const float size = it.extents.magnitude();
    // Clamped at 0 when the box reaches the camera: 10 ahead with a size of 12 gives 0.
    const_cast<Item&>(it).depth = std::max(0.0f, ahead - size);
    // Round shapes that come out small on the screen are drawn with fewer triangles.
    const float radius_px = cam.orthographic() ? size / std::max(1e-4f, cam.orthographic_size()) * vh * 0.5f
                                               : size / std::max(0.05f, ahead) * pixels_per_unit;
    const GpuMesh* m = it.mesh;
    const_cast<Item&>(it).draw = radius_px < 12.0f && m->lower[1]   ? m->lower[1]
                                 : radius_px < 40.0f && m->lower[0] ? m->lower[0]
                                                                    : m;
    if (it.transparent) {
      // Blending goes by the centre instead of the near side, and may be negative.
      const_cast<Item&>(it).depth = Vector3::Dot(it.center - cpos, cfwd);
      transparent.push_back(&it);
    } else {
      (it.inst.detail[3] > 0.0f ? grounds : opaque).push_back(&it);
    }
  }
  SortByMesh(opaque, &Item::draw);
  SortByMesh(grounds, &Item::draw);
  // Blending depends on order, so these are sorted strictly far to near, and only neighbours with
  // the same mesh can share a draw.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const Item* a, const Item* b) { return a->depth > b->depth; });

  // One upload of every instance this camera draws: re-filling a buffer that queued draws still
  // read would make the driver wait for them.
  upload_.clear();
  // Runs after all sorting, since record positions must match list positions. An item that is both
  // seen and casting gets two records.
  const std::size_t transparent_base = Stage(transparent), caster_base = Stage(casters), opaque_base = Stage(opaque),
                    ground_base = Stage(grounds);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
               GL_STREAM_DRAW);

  // Restarts the clock so that culling and upload are not counted as shadow time.
  Lap();
  if (shadows_on_) RenderShadows(casters, caster_base);
  stats_.shadow_ms += Lap();

  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_fbo_);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport; the scissor confines it to this camera's rectangle and spares
  // what other cameras drew.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  glDepthMask(GL_TRUE);
  // Both flags paint the sky. Any other value keeps the colours already there, and only Nothing
  // keeps the depth as well.
  const bool sky = cam.clear_flags() == CameraClearFlags::Skybox || cam.clear_flags() == CameraClearFlags::SolidColor;
  if (cam.clear_flags() != CameraClearFlags::Nothing) glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const RenderSettingsData& settings = rs.settings();
  Color amb = settings.ambient_light;
  Color bg = cam.background_color();
  // Hemisphere ambient: the sky side leans to the sky's colour, the ground side is darker and warmer.
  Color sky_amb = Scale(Mix(amb, bg, 0.3f), 1.1f);
  Color ground_amb = Scale(Mix(amb, Color(0.45f, 0.38f, 0.3f, 1), 0.3f), 0.7f);

  Color lc = has_light_ ? light_color_ : Color::black();
  // The rim light: mostly sky, a little sun, through the same grade as the vertex light.
  Color rim = Scale(sky_amb, 0.3f) + Scale(lc, 0.12f);
  {
    const float luma = 0.299f * rim.r + 0.587f * rim.g + 0.114f * rim.b;
    // Moves each channel 12% further from the grey value: with luma 0.5, a red of 0.6 becomes
    // 0.612.
    rim = Color(luma + (rim.r - luma) * 1.12f, luma + (rim.g - luma) * 1.12f, luma + (rim.b - luma) * 1.12f, 1.0f);
  }
  float fog_mode = settings.fog ? static_cast<float>(static_cast<int>(settings.fog_mode)) : 0.0f;
  // Without fog, distance still pales things a little towards the horizon (aerial perspective).
  Color haze = Mix(Mix(bg, settings.fog_color, 0.5f), Color::white(), 0.35f);
  // Uniform values belong to a program, so both lit programs need the full set.
  for (GlProgram* p : {&lit_detail_, &lit_}) {  // lit_ stays bound
    p->Use();
    glUniformMatrix4fv(p->Uniform("u_view_proj"), 1, GL_FALSE, &vp.m[0][0]);
    glUniform3f(p->Uniform("u_cam_pos"), cpos.x, cpos.y, cpos.z);
    glUniform3f(p->Uniform("u_light_dir"), light_dir_.x, light_dir_.y, light_dir_.z);
    glUniform3f(p->Uniform("u_light_color"), lc.r, lc.g, lc.b);
    glUniform3f(p->Uniform("u_sky_ambient"), sky_amb.r, sky_amb.g, sky_amb.b);
    glUniform3f(p->Uniform("u_ground_ambient"), ground_amb.r, ground_amb.g, ground_amb.b);
    glUniform3f(p->Uniform("u_rim_color"), rim.r, rim.g, rim.b);
    glUniform4f(p->Uniform("u_fog"), fog_mode, settings.fog_density, settings.fog_start_distance,
                settings.fog_end_distance);
    glUniform3f(p->Uniform("u_fog_color"), settings.fog_color.r, settings.fog_color.g, settings.fog_color.b);
    // The last component is the haze strength, which is 0 when real fog is on so the two do not
    // add up.
    glUniform4f(p->Uniform("u_haze"), haze.r, haze.g, haze.b, settings.fog ? 0.0f : 0.55f);
    glUniform1i(p->Uniform("u_shadow_on"), shadows_on_ ? 1 : 0);
    glUniformMatrix4fv(p->Uniform("u_shadow_matrix"), 1, GL_FALSE, &shadow_matrix_.m[0][0]);
    glUniform1f(p->Uniform("u_shadow_texel"), shadow_texel_world_);
    glUniform1i(p->Uniform("u_shadow_map"), 0);
    glUniform1i(p->Uniform("u_detail_map"), 2);
    VignetteUniforms(*p);
  }
  // These units match the sampler numbers set above: 0 shadow map, 1 vignette, 2 detail. Unit 0 is
  // left active.
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, detail_tex_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);

  // Set in full because the shadow pass and an earlier camera's sky leave culling off and other
  // state changed.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // meshes wind their front faces clockwise
  DrawBatches(opaque, lit_, opaque_base, &Item::draw);
  // Grounds with detail last: they lie behind what stands on them, and only they pay for the pattern.
  if (!grounds.empty()) {
    lit_detail_.Use();
    DrawBatches(grounds, lit_detail_, ground_base, &Item::draw);
  }
  // The sky goes in after the opaque pass, at the far plane, so only pixels left uncovered pay.
  if (sky) DrawSky(cam, vp);
  stats_.opaque_ms += Lap();

  if (!transparent.empty()) {
    lit_.Use();  // the sky's program is bound now
    glEnable(GL_BLEND);
    // The separate alpha factors keep an opaque target opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent pieces are still hidden by opaque ones but do not hide each other, and both of
    // their faces show.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    DrawBatches(transparent, lit_, transparent_base, &Item::draw);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  stats_.transparent_ms += Lap();
}

// Decides whether the frame has a vignette and refreshes its texture. Without an active volume, an
// enabled setting or a positive intensity, `vig_on_` stays false and any existing texture is kept
// for later.
void SceneRenderer::SetVignette(RenderSystem& rs, int width, int height) {
  frame_w_ = std::max(1, width);
  frame_h_ = std::max(1, height);
  vig_on_ = false;
  PostProcessVolume* vol = rs.TopVolume();
  if (!vol || !vol->is_active_and_enabled()) return;
  const VignetteSettings* v = vol->profile().TryGetVignette();
  if (!v || !v->enabled) return;
  // The volume's weight fades the effect: intensity 0.4 at weight 0.5 gives 0.4 * 0.5 * 3 = 0.6.
  float intensity = std::max(0.0f, v->intensity * std::clamp(vol->weight(), 0.0f, 1.0f)) * 3.0f;
  if (intensity <= 0.0f) return;
  vig_on_ = true;
  float smooth = std::max(0.01f, v->smoothness * 5.0f);
  // Everything the picture depends on; while these values stay equal, the texture is reused.
  float key[7] = {intensity, smooth, v->center.x, v->center.y, v->color.r, v->color.g, v->color.b};
  if (vig_tex_ && std::equal(std::begin(key), std::end(key), std::begin(vig_key_))) return;
  std::copy(std::begin(key), std::end(key), std::begin(vig_key_));
  // The factor over the frame in a small picture the shaders read filtered: cheaper per pixel
  // for the software rasteriser than the formula.
  constexpr int SIZE = 128;
  std::vector<std::uint8_t> px(SIZE * SIZE * 3);
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) {
      float u = (x + 0.5f) / SIZE, w = (y + 0.5f) / SIZE;
      // At intensity 0.6 around the middle, a corner has dx and dy near 0.3, so the base is about
      // 1 - 0.18 = 0.82. At the centre it is close to 1, which gives white.
      float dx = std::min(1.0f, std::fabs(u - v->center.x) * intensity);
      float dy = std::min(1.0f, std::fabs(w - v->center.y) * intensity);
      float f = std::pow(std::clamp(1.0f - (dx * dx + dy * dy), 0.0f, 1.0f), smooth);
      Color c = Color::Lerp(v->color, Color::white(), f);
      std::uint8_t* o = &px[(static_cast<std::size_t>(y) * SIZE + x) * 3];
      o[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
      o[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
      o[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
    }
  if (!vig_tex_) glGenTextures(1, &vig_tex_);
  glBindTexture(GL_TEXTURE_2D, vig_tex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, SIZE, SIZE, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// `p` must be the program in use, because glUniform calls write to that one. Unit 0 is made active
// again for the texture binds that follow elsewhere.
void SceneRenderer::VignetteUniforms(GlProgram& p) {
  glUniform1i(p.Uniform("u_vignette_on"), vig_on_ ? 1 : 0);
  glUniform1i(p.Uniform("u_vignette"), 1);
  glUniform2f(p.Uniform("u_frame"), static_cast<float>(frame_w_), static_cast<float>(frame_h_));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, vig_tex_);
  glActiveTexture(GL_TEXTURE0);
}

// Runs one frame into whatever framebuffer the caller has bound. The last frame's transient meshes
// go first, before Collect adds new ones to the same list.
void SceneRenderer::Render(RenderSystem& rs, int width, int height) {
  ++frame_;
  stats_ = {};
  for (auto& m : transient_) Release(*m);
  transient_.clear();
  // Remembered because the shadow pass binds its own framebuffer for each camera.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, reinterpret_cast<GLint*>(&target_fbo_));

  // The frame's sun: the brightest enabled directional light.
  has_light_ = false;
  shadows_on_ = false;
  float best = -1.0f;
  for (Light* l : rs.lights().Live()) {
    if (!l->is_active_and_enabled() || l->type() != LightType::Directional) continue;
    // Of equally bright lights the first wins. Starting from -1 lets a light of intensity 0 count.
    if (l->intensity() <= best) continue;
    best = l->intensity();
    has_light_ = true;
    light_dir_ = l->transform()->forward().normalized();
    light_color_ = Scale(l->color(), l->intensity());
    // Follows the chosen light alone, whatever the dimmer ones ask for.
    shadows_on_ = l->shadows();
  }

  Lap();
  Collect(rs);
  // Must come before the cameras, whose programs read the result through VignetteUniforms.
  SetVignette(rs, width, height);
  stats_.collect_ms = Lap();
  std::vector<Camera*> cams = rs.CamerasByDepth();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_fbo_);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Clears the whole target, so areas that no camera covers stay black.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* c : cams)
    if (c->is_active_and_enabled()) DrawCamera(rs, *c, width, height);

  // Meshes not drawn for a while are given back (a stage's meshes after the next stage is built).
  if (frame_ % 300 == 0) {
    // An unused mesh goes 601 to 900 frames after its last use, depending on where the 300-frame
    // check falls; one whose owner is gone goes at the next check. Being collected counts as use,
    // even when each camera culls it.
    for (auto it = meshes_.begin(); it != meshes_.end();) {
      if (it->second.source.expired() || frame_ - it->second.last_used > 600) {
        Release(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

}  // namespace engine::gl
