/*
 * Keeps a renderer's material slots and its private copies in two parallel lists, and puts the
 * renderer in the render system's list while it is enabled. A slot is copied the first time code
 * asks for a material it may change, and the slot then points at that copy. Replacing slots has to
 * drop the matching copies as well.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace engine {

std::shared_ptr<const Material> Renderer::shared_material() const { return shared_.empty() ? nullptr : shared_[0]; }

void Renderer::set_shared_material(std::shared_ptr<const Material> m) {
  if (shared_.empty()) shared_.resize(1);
  shared_[0] = std::move(m);
  // Without this, material() would go on returning the old copy while the slot holds the new
  // material.
  if (!instances_.empty()) instances_[0].reset();
}

void Renderer::set_shared_materials(std::vector<std::shared_ptr<const Material>> ms) {
  shared_ = std::move(ms);
  instances_.clear();
}

Material* Renderer::Instance(std::size_t i) {
  // Entries added here are null, meaning not copied yet. The index must be below the slot count,
  // which both callers ensure.
  instances_.resize(shared_.size());
  if (!instances_[i]) {
    auto copy = shared_[i] ? std::make_shared<Material>(*shared_[i]) : std::make_shared<Material>();
    copy->set_name((shared_[i] ? shared_[i]->name() : std::string("Default")) + " (Instance)");
    instances_[i] = copy;
    // Both lists now share one object, so edits made through the returned pointer show in
    // shared_material() too.
    shared_[i] = copy;
  }
  return instances_[i].get();
}

Material* Renderer::material() { return shared_.empty() ? nullptr : Instance(0); }

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (std::size_t i = 0; i < shared_.size(); ++i) out.push_back(Instance(i));
  return out;
}

void Renderer::set_materials(const std::vector<Material>& ms) {
  shared_.clear();
  instances_.clear();
  for (const Material& m : ms) {
    auto copy = std::make_shared<Material>(m);
    instances_.push_back(copy);
    shared_.push_back(copy);
  }
}

bool Renderer::HasInstance(int i) const {
  // The copy list can be shorter than the slot list until Instance resizes it, so the index is
  // checked against the copies.
  return i >= 0 && static_cast<std::size_t>(i) < instances_.size() && instances_[i] != nullptr;
}

Matrix4x4 Renderer::draw_matrix() const { return transform()->local_to_world_matrix(); }

Bounds Renderer::bounds() const {
  const Matrix4x4 m = draw_matrix();
  const Mesh* me = mesh();
  // Transforming the zero point leaves the matrix's translation, which is the draw origin.
  if (!me) return Bounds(m.MultiplyPoint3x4(Vector3::zero()), Vector3::zero());
  return me->bounds().Transformed(m);
}

void Renderer::OnEnable() { game_object()->engine()->GetOrAddModule<RenderSystem>().renderers().Add(this); }

void Renderer::OnDisable() {
  if (auto* rs = game_object()->engine()->GetModule<RenderSystem>()) rs->renderers().Remove(this);
}

void Renderer::Describe(TypeBuilder<Renderer>& b) {
  b.Field("materials", &Renderer::shared_)
      .Field("castShadows", &Renderer::cast_shadows_)
      .Field("receiveShadows", &Renderer::receive_shadows_);
}

}  // namespace engine
