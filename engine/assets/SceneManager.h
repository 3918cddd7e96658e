#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/assets/JsonUtil.h"

namespace engine {

class Engine;

/// Loads scenes: templates of the form {"objects": [node, ...], "<section>": ...}. Loading
/// destroys every object not kept with DontDestroyOnLoad, then builds the scene's objects.
/// Subsystems register readers for their own top-level sections (render settings, say).
class SceneManager {
 public:
  using SectionReader = std::function<void(const Json& value, const std::string& file)>;

  explicit SceneManager(Engine& engine) : engine_(engine) {}

  /// Loads `path` at the end of the current frame.
  void LoadScene(std::string path) { pending_ = std::move(path); }
  /// Loads `path` now. On bad data or a missing file logs the error and returns false; the
  /// previous scene is then already gone only if the file parsed and its objects failed to build.
  bool LoadSceneNow(const std::string& path);
  const std::string& active_scene_name() const { return active_; }
  void ProcessPendingLoad();
  void RegisterSection(std::string key, SectionReader reader) { sections_[std::move(key)] = std::move(reader); }
  /// Called with the scene's path once its objects are built (before the next frame).
  std::function<void(const std::string& path)> after_load = [](const std::string&) {};

 private:
  Engine& engine_;
  std::string active_;
  std::string pending_;
  std::map<std::string, SectionReader> sections_;
};

}  // namespace engine
