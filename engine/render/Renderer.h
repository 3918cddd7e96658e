#pragma once
#include <memory>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

/// Base of everything drawn with materials. Each material slot holds a shared material (an
/// asset, never changed through the renderer) until `material()` / `materials()` is first asked
/// for it: then the slot gets the renderer's own copy, which later calls return and which
/// `shared_material()` then reports too. Clones of the object share what the slots hold.
class Renderer : public Behaviour {
 public:
  /// The first slot's material (shared or this renderer's copy), or null.
  std::shared_ptr<const Material> shared_material() const;
  /// Replaces the first slot (adding one if there is none); drops that slot's copy.
  void set_shared_material(std::shared_ptr<const Material> m);
  const std::vector<std::shared_ptr<const Material>>& shared_materials() const { return shared_; }
  void set_shared_materials(std::vector<std::shared_ptr<const Material>> ms);

  /// This renderer's own copy of the first slot's material, made on first access (an empty slot
  /// gets a default material); null when the renderer has no slots.
  Material* material();
  /// Own copies of every slot, made on first access.
  std::vector<Material*> materials();
  /// Every slot becomes an own copy with the values of `ms` (slot count follows `ms`).
  void set_materials(const std::vector<Material>& ms);
  int material_count() const { return static_cast<int>(shared_.size()); }
  /// Whether slot `i` holds this renderer's own copy.
  bool HasInstance(int i) const;

  bool cast_shadows() const { return cast_shadows_; }
  void set_cast_shadows(bool c) { cast_shadows_ = c; }
  bool receive_shadows() const { return receive_shadows_; }
  void set_receive_shadows(bool r) { receive_shadows_ = r; }

  /// What is drawn, in the space `draw_matrix` maps to the world; null draws nothing.
  virtual const Mesh* mesh() const = 0;
  /// Local-to-world matrix the mesh is drawn with.
  virtual Matrix4x4 draw_matrix() const;
  /// World-space box around the drawn mesh (zero-sized at the draw origin without a mesh).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Renderer>& b);

 protected:
  Renderer() = default;

 private:
  Material* Instance(std::size_t i);

  std::vector<std::shared_ptr<const Material>> shared_;
  std::vector<std::shared_ptr<Material>> instances_;  // same length as shared_ once touched
  bool cast_shadows_ = true;
  bool receive_shadows_ = true;
};

}  // namespace engine
