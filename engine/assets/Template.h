#pragma once
#include <memory>
#include <string>

#include "engine/assets/JsonUtil.h"

namespace engine {

class Resources;

/// An object template (prefab or scene): a JSON object tree under the resource root, parsed once.
///
/// A node is {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees), "scale",
/// "components": [{"type": T, field: value, ...}], "children": [node, ...]}, or a nested template
/// {"template": "Prefabs/X", any node key above, "overrides": {"child/path": {node keys, and
/// "components": {T: {field: value}}}}}. Unknown keys are errors.
class Template {
 public:
  std::string path;
  Json root;
  static std::shared_ptr<Template> LoadFromResources(Resources& r, const std::string& path);
  /// A template from JSON text (tests, tools); `path` names it in errors.
  static std::shared_ptr<Template> FromText(std::string_view text, const std::string& path);
};

}  // namespace engine
