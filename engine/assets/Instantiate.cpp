#include "engine/assets/Instantiate.h"

#include <deque>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {

constexpr int MAX_TEMPLATE_NESTING = 16;

/// An object's path in messages ("Stage/Enemies/Giant"), kept as its last name and its parent's
/// path, so a build spells no path unless it reports an error. Null is the empty path.
/// A child's name follows its parent's path after a slash when that path is not empty; an
/// override's child path always does.
struct PathPart {
  const PathPart* parent;
  std::string_view name;
  bool slash_always = false;
};

void Spell(const PathPart* p, std::string& out) {
  if (!p) return;
  const std::size_t start = out.size();
  Spell(p->parent, out);
  if (p->slash_always || out.size() > start) out += '/';
  out += p->name;
}

std::string Where(const ReadContext& ctx, const PathPart* object_path) {
  std::string out = ctx.file + ": object \"";
  Spell(object_path, out);
  return out + "\"";
}

/// Two passes: create every object and component, then read fields (so references can point
/// anywhere in the tree). Nested templates are built whole, then overridden in the outer pass.
class Builder {
 public:
  explicit Builder(Engine& e) : engine_(e) {}

  GameObject* BuildTemplate(const Template& t, Transform* parent, int nesting) {
    for (const std::string& outer : chain_)
      if (outer == t.path) {
        chain_.push_back(t.path);
        throw LoadError(chain_.front() + ": template " + t.path + " includes itself (" + Chain() + ")");
      }
    chain_.push_back(t.path);
    if (nesting > MAX_TEMPLATE_NESTING)
      throw LoadError(chain_.front() + ": templates nested more than " + std::to_string(MAX_TEMPLATE_NESTING) +
                      " deep (" + Chain() + ")");
    ReadContext& ctx = NewContext(t.path);
    std::size_t first_read = reads_.size();
    GameObject* root = BuildNode(t.root, parent, ctx, nullptr, nesting);
    ctx.root = root->transform();
    ApplyReads(first_read);
    chain_.pop_back();
    return root;
  }

  std::vector<GameObject*> BuildScene(const Json& objects, const std::string& file) {
    if (!objects.is_array()) throw LoadError(file + ": \"objects\" must be an array");
    chain_.push_back(file);
    ReadContext& ctx = NewContext(file);
    std::vector<GameObject*> roots;
    for (const Json& node : objects) {
      track_next_root_ = true;
      GameObject* go = BuildNode(node, nullptr, ctx, nullptr, 0);
      roots.push_back(go);
      ctx.scene_roots.push_back(go->transform());
    }
    ApplyReads(0);
    return roots;
  }

  /// Top-level objects created so far (to clean up after an error). The first object a build
  /// creates is always its outermost root, nested templates included.
  std::vector<std::shared_ptr<ObjectHandle>> built_;
  bool track_next_root_ = false;
  /// What one instantiation may build. Nested templates multiply: a few small files, each holding
  /// ten copies of the next, would otherwise build millions of objects and exhaust memory. The
  /// game's largest stage builds a few hundred objects; the limits are far above that.
  std::size_t max_objects_ = MAX_OBJECTS_PER_BUILD;
  std::size_t max_components_ = MAX_COMPONENTS_PER_BUILD;

 private:
  struct PendingRead {
    Component* component;
    const Json* fields;  // object of field values; "type" is skipped
    const PathPart* object_path;
    ReadContext* ctx;
  };

  /// The templates being built, outermost first: "Stage/S.json -> Prefabs/A.json -> ...".
  std::string Chain() const {
    std::string out;
    for (const std::string& p : chain_) out += (out.empty() ? "" : " -> ") + p;
    return out;
  }

  void CountObject(const ReadContext& ctx, const PathPart* path) {
    if (++objects_ <= max_objects_) return;
    throw LoadError(Where(ctx, path) + ": the build makes more than " + std::to_string(max_objects_) +
                    " objects (templates: " + Chain() + ")");
  }

  void CountComponent(const ReadContext& ctx, const PathPart* path) {
    if (++components_ <= max_components_) return;
    throw LoadError(Where(ctx, path) + ": the build makes more than " + std::to_string(max_components_) +
                    " components (templates: " + Chain() + ")");
  }

  ReadContext& NewContext(const std::string& file) {
    contexts_.emplace_back();
    ReadContext& c = contexts_.back();
    c.file = file;
    c.engine = &engine_;
    return c;
  }

  /// The keys of one object node, found in one walk over them (a stage has thousands of nodes).
  struct NodeKeys {
    const Json* template_ = nullptr;
    const Json* name = nullptr;
    const Json* tag = nullptr;
    const Json* layer = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* rotation = nullptr;
    const Json* scale = nullptr;
    const Json* components = nullptr;
    const Json* add_components = nullptr;
    const Json* children = nullptr;
    const Json* overrides = nullptr;
  };
  /// Any: every key some kind of node takes (one walk finds the keys that tell the kind).
  enum class NodeKind { Plain, Nested, Override, Any };

  /// Sorts the node's keys into `k`; answers the first key (in key order) that this kind of node
  /// does not take, or null.
  static const std::string* SortKeys(const Json& node, NodeKind kind, NodeKeys& k) {
    const bool any = kind == NodeKind::Any;
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string_view key = it.key();
      const Json* v = &it.value();
      const Json** slot = nullptr;
      if (key == "name")
        slot = &k.name;
      else if (key == "position")
        slot = &k.position;
      else if (key == "components")
        slot = &k.components;
      else if (key == "children")
        slot = &k.children;
      else if (key == "rotation")
        slot = &k.rotation;
      else if (key == "scale")
        slot = &k.scale;
      else if (key == "active")
        slot = &k.active;
      else if (key == "tag")
        slot = &k.tag;
      else if (key == "layer")
        slot = &k.layer;
      else if (key == "template" && (any || kind == NodeKind::Nested))
        slot = &k.template_;
      else if (key == "overrides" && (any || kind == NodeKind::Nested))
        slot = &k.overrides;
      else if (key == "add_components" && (any || kind == NodeKind::Override))
        slot = &k.add_components;
      if (!slot) return &it.key();
      *slot = v;
    }
    return nullptr;
  }

  /// SortKeys for one kind; a key it does not take is an error naming it.
  static NodeKeys ReadKeys(const Json& node, NodeKind kind, const ReadContext& ctx, const PathPart* path) {
    NodeKeys k;
    if (const std::string* bad = SortKeys(node, kind, k))
      throw LoadError(Where(ctx, path) + ": unknown key \"" + Echo(*bad) + "\"");
    return k;
  }

  template <class V>
  static V ReadValue(const Json& j, const char* key, ReadContext& ctx, const PathPart* path) {
    V v{};
    try {
      FieldCodec<V>::Read(j, v, ctx);
    } catch (const LoadError& e) {
      throw LoadError(Where(ctx, path) + ": field \"" + key + "\": " + e.what());
    }
    return v;
  }

  /// Keys shared by plain nodes, nested-template nodes and overrides.
  /// `named`: the object was created under the node's name already.
  void ApplyObjectKeys(GameObject* go, const NodeKeys& k, ReadContext& ctx, const PathPart* path, bool named) {
    if (k.name && !named) go->set_name(ReadValue<std::string>(*k.name, "name", ctx, path));
    if (k.tag) go->set_tag(ReadValue<std::string>(*k.tag, "tag", ctx, path));
    if (k.layer) go->set_layer(ReadValue<int>(*k.layer, "layer", ctx, path));
    if (k.active) go->SetActive(ReadValue<bool>(*k.active, "active", ctx, path));
    Transform* t = go->transform();
    if (k.position) t->set_local_position(ReadValue<Vector3>(*k.position, "position", ctx, path));
    if (k.rotation) t->set_local_rotation(ReadValue<Quaternion>(*k.rotation, "rotation", ctx, path));
    if (k.scale) t->set_local_scale(ReadValue<Vector3>(*k.scale, "scale", ctx, path));
  }

  void AddComponents(GameObject* go, const Json& list, ReadContext& ctx, const PathPart* path) {
    if (!list.is_array()) throw LoadError(Where(ctx, path) + ": \"components\" must be an array");
    go->ReserveComponents(list.size());
    for (const Json& c : list) {
      if (!c.is_object()) throw LoadError(Where(ctx, path) + ": a component must be a JSON object");
      auto type_it = c.find("type");
      if (type_it == c.end() || !type_it->is_string())
        throw LoadError(Where(ctx, path) + ": a component needs a \"type\" string");
      const std::string& type = type_it->get_ref<const std::string&>();
      const TypeInfo* info = engine_.types().Find(type);
      if (!info) throw LoadError(Where(ctx, path) + ": unknown component type \"" + type + "\"");
      if (!info->creatable()) throw LoadError(Where(ctx, path) + ": component type \"" + type + "\" cannot be created");
      CountComponent(ctx, path);
      Component* comp = go->AddComponent(info->Create(), info->hooks(), info);
      reads_.push_back({comp, &c, path, &ctx});
    }
  }

  void AddChildren(GameObject* go, const Json& list, ReadContext& ctx, const PathPart* path, int nesting) {
    if (!list.is_array()) throw LoadError(Where(ctx, path) + ": \"children\" must be an array");
    go->transform()->ReserveChildren(list.size());
    for (const Json& child : list) BuildNode(child, go->transform(), ctx, path, nesting);
  }

  /// A path part that lives as long as the build (the reads queued with it are applied later).
  const PathPart* AddPath(const PathPart* parent, std::string_view name, bool slash_always = false) {
    paths_.push_back({parent, name, slash_always});
    return &paths_.back();
  }

  GameObject* BuildNode(const Json& node, Transform* parent, ReadContext& ctx, const PathPart* parent_path,
                        int nesting) {
    if (!node.is_object()) throw LoadError(Where(ctx, parent_path) + ": an object node must be a JSON object");
    NodeKeys k;
    const bool unknown = SortKeys(node, NodeKind::Any, k) != nullptr;
    const bool nested_template = k.template_ != nullptr;
    // Paths in messages include the root's name; reference paths (ReadContext::Resolve) do not.
    const Json* name_value = k.name;
    const PathPart* path = AddPath(parent_path, name_value && name_value->is_string()
                                                    ? std::string_view(name_value->get_ref<const std::string&>())
                                                    : std::string_view("GameObject"));
    // A key this kind of node does not take: the message names the first, as one strict walk finds it.
    if (unknown || k.add_components || (k.overrides && !nested_template))
      ReadKeys(node, nested_template ? NodeKind::Nested : NodeKind::Plain, ctx, path);
    GameObject* go;
    if (nested_template) {
      if (!k.template_->is_string()) throw LoadError(Where(ctx, path) + ": \"template\" must be a resource path");
      std::shared_ptr<const Template> nested;
      try {
        nested = engine_.resources().LoadOrThrow<Template>(k.template_->get_ref<const std::string&>());
      } catch (const LoadError& e) {
        throw LoadError(Where(ctx, path) + ": " + e.what());
      }
      go = BuildTemplate(*nested, parent, nesting + 1);
      ApplyObjectKeys(go, k, ctx, path, /*named=*/false);
      if (k.overrides) ApplyOverrides(go, *k.overrides, ctx, path, nesting);
    } else {
      std::string name = k.name ? ReadValue<std::string>(*k.name, "name", ctx, path) : std::string("GameObject");
      CountObject(ctx, path);
      go = engine_.CreateGameObject(std::move(name), parent);
      if (track_next_root_) {
        built_.push_back(go->handle());
        track_next_root_ = false;
      }
      ApplyObjectKeys(go, k, ctx, path, /*named=*/true);
    }
    if (k.components) AddComponents(go, *k.components, ctx, path);
    if (k.children) AddChildren(go, *k.children, ctx, path, nesting);
    return go;
  }

  void ApplyOverrides(GameObject* root, const Json& overrides, ReadContext& ctx, const PathPart* path, int nesting) {
    if (!overrides.is_object())
      throw LoadError(Where(ctx, path) + ": \"overrides\" must be an object keyed by child path");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const bool at_root = it.key().empty() || it.key() == ".";
      const PathPart* target_path = at_root ? path : AddPath(path, it.key(), /*slash_always=*/true);
      Transform* target = at_root ? root->transform() : root->transform()->Find(it.key());
      if (!target) throw LoadError(Where(ctx, path) + ": override of unknown child \"" + Echo(it.key()) + "\"");
      const Json& o = it.value();
      if (!o.is_object()) throw LoadError(Where(ctx, target_path) + ": an override must be a JSON object");
      const NodeKeys k = ReadKeys(o, NodeKind::Override, ctx, target_path);
      GameObject* go = target->game_object();
      ApplyObjectKeys(go, k, ctx, target_path, /*named=*/false);
      if (const Json* c = k.components) {
        if (!c->is_object())
          throw LoadError(Where(ctx, target_path) + ": override \"components\" must be an object keyed by type");
        for (auto ci = c->begin(); ci != c->end(); ++ci) {
          Component* comp = go->GetComponentByTypeName(ci.key());
          if (!comp) throw LoadError(Where(ctx, target_path) + ": override of missing component \"" + ci.key() + "\"");
          if (!ci.value().is_object())
            throw LoadError(Where(ctx, target_path) + ": component override must be an object");
          reads_.push_back({comp, &ci.value(), target_path, &ctx});
        }
      }
      if (k.add_components) AddComponents(go, *k.add_components, ctx, target_path);
      if (k.children) AddChildren(go, *k.children, ctx, target_path, nesting);
    }
  }

  void ApplyReads(std::size_t first) {
    // Reads queued while applying (none today) would extend the list: walk by index.
    for (std::size_t i = first; i < reads_.size(); ++i) {
      // A copy, because adding to reads_ during a read could move its elements.
      PendingRead r = reads_[i];
      const TypeInfo* info = r.component->type_info();
      for (auto it = r.fields->begin(); it != r.fields->end(); ++it) {
        if (it.key() == "type") continue;
        const FieldInfo* f = info->FindField(it.key());
        // Built only for a message: a stage reads tens of thousands of fields.
        auto where = [&] {
          return Where(*r.ctx, r.object_path) + ": component \"" + info->name() + "\": field \"" + it.key() + "\"";
        };
        if (!f) throw LoadError(where() + ": unknown field");
        try {
          f->read(*r.component, it.value(), *r.ctx);
        } catch (const LoadError& e) {
          throw LoadError(where() + ": " + e.what());
        } catch (const std::exception& e) {
          // Other exceptions become LoadError too, so a caller that catches only LoadError, such
          // as the template Instantiate, still handles them.
          throw LoadError(where() + ": " + e.what());
        }
      }
    }
    reads_.resize(first);
  }

  Engine& engine_;
  std::deque<ReadContext> contexts_;
  std::deque<PathPart> paths_;
  std::vector<PendingRead> reads_;
  std::vector<std::string> chain_;
  std::size_t objects_ = 0;
  std::size_t components_ = 0;
};

// Closes the construction on success and on failure alike. On success root is set and gets
// registered; after an error it is still null.
struct ConstructionScope {
  Engine& e;
  GameObject* root = nullptr;
  explicit ConstructionScope(Engine& en) : e(en) { e.BeginConstruction(); }
  ~ConstructionScope() { e.EndConstruction(root); }
};

void DestroyBuilt(Engine& e, const std::vector<std::shared_ptr<ObjectHandle>>& built) {
  for (auto& h : built)
    if (auto* go = static_cast<GameObject*>(h->object)) e.DestroyImmediate(go);
}

}  // namespace

Transform* ReadContext::Resolve(const std::string& path) const {
  if (path.empty() || path == ".") {
    if (root) return root;
    throw LoadError("an empty path has no meaning in a scene");
  }
  if (root) {
    if (Transform* t = root->Find(path)) return t;
    throw LoadError("no object at path \"" + path + "\"");
  }
  auto slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (Transform* r : scene_roots)
    if (r->game_object()->name() == first) {
      if (slash == std::string::npos) return r;
      if (Transform* t = r->Find(path.substr(slash + 1))) return t;
    }
  throw LoadError("no object at path \"" + path + "\"");
}

GameObject* InstantiateOrThrow(const Template& t, Transform* parent) {
  Engine& e = Engine::Require();
  Builder b(e);
  // Declared outside the try block, so the construction is still open while the catch block
  // destroys a half-built tree.
  ConstructionScope scope(e);
  try {
    b.track_next_root_ = true;
    scope.root = b.BuildTemplate(t, parent, 0);
  } catch (...) {
    DestroyBuilt(e, b.built_);
    throw;
  }
  return scope.root;
}

// A LoadError is logged and gives null, so callers must test the result. Other exceptions pass
// through.
Ref<GameObject> Instantiate(const Template& t, Transform* parent) {
  try {
    return InstantiateOrThrow(t, parent);
  } catch (const LoadError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

Ref<GameObject> Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  Engine& e = Engine::Require();
  // Place before Awake runs, as an instance created at a pose would be.
  e.BeginConstruction();
  // Null after a load error. The pose is then skipped, but the construction opened above must
  // still be closed.
  Ref<GameObject> r = Instantiate(t, parent);
  if (r) r->transform()->SetPositionAndRotation(position, rotation);
  e.EndConstruction(nullptr);  // the inner build registered the root already
  return r;
}

std::vector<GameObject*> BuildSceneObjects(const Json& objects, const std::string& file) {
  Engine& e = Engine::Require();
  Builder b(e);
  std::vector<GameObject*> roots;
  e.BeginConstruction();
  try {
    roots = b.BuildScene(objects, file);
  } catch (...) {
    DestroyBuilt(e, b.built_);
    e.EndConstruction(nullptr);
    throw;
  }
  // One construction for the whole scene: every root exists before the first Awake.
  for (GameObject* r : roots) e.RegisterConstructed(r);
  e.EndConstruction(nullptr);
  return roots;
}

namespace {

void CloneTree(Engine& e, const GameObject& src, Transform* parent, CloneContext& ctx,
               std::vector<std::pair<const Component*, Component*>>& pairs, GameObject*& out) {
  GameObject* go = e.CreateGameObject(src.name(), parent);
  out = go;
  go->set_tag(src.tag());
  go->set_layer(src.layer());
  go->SetActive(src.active_self());
  const Transform* st = src.transform();
  go->transform()->SetLocalPositionAndRotation(st->local_position(), st->local_rotation());
  go->transform()->set_local_scale(st->local_scale());
  ctx.map[&src] = go;
  ctx.map[st] = go->transform();
  for (const auto& c : src.components()) {
    if (c.get() == st || c->destroy_pending()) continue;
    const TypeInfo* info = c->type_info();
    if (!info || !info->creatable()) {
      Log::Warning("Instantiate: component on " + src.name() + " has no registered type and is not copied");
      continue;
    }
    Component* copy = go->AddComponent(info->Create(), info->hooks(), info);
    ctx.map[c.get()] = copy;
    pairs.emplace_back(c.get(), copy);
  }
  for (Transform* child : st->children()) {
    if (child->game_object()->destroy_pending()) continue;
    GameObject* dummy = nullptr;
    CloneTree(e, *child->game_object(), go->transform(), ctx, pairs, dummy);
  }
}

}  // namespace

Ref<GameObject> Instantiate(const GameObject& original, Transform* parent) {
  Engine& e = Engine::Require();
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> pairs;
  GameObject* root = nullptr;
  e.BeginConstruction();
  CloneTree(e, original, parent, ctx, pairs, root);
  if (!parent) {
    root->transform()->SetPositionAndRotation(original.transform()->position(), original.transform()->rotation());
    root->transform()->set_local_scale(original.transform()->lossy_scale());
  }
  for (auto& [src, dst] : pairs)
    for (const FieldInfo& f : src->type_info()->fields()) f.copy(*src, *dst, ctx);
  e.EndConstruction(root);
  return root;
}

Ref<GameObject> Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
  Engine& e = Engine::Require();
  // This outer bracket stays open past the inner one, so the pose is set before Awake runs.
  e.BeginConstruction();
  Ref<GameObject> r = Instantiate(original, parent);
  r->transform()->SetPositionAndRotation(position, rotation);
  e.EndConstruction(nullptr);  // the inner build registered the root already
  return r;
}

}  // namespace engine
