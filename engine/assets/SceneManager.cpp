/*
 * Replaces the active scene. The new template is loaded and its top-level keys checked while the
 * old scene still stands. Only then are modules told, old objects destroyed, sections read and new
 * objects built.
 */
#include "engine/assets/SceneManager.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"

namespace engine {

bool SceneManager::LoadSceneNow(const std::string& path) {
  std::shared_ptr<const Template> scene;
  try {
    scene = engine_.resources().LoadOrThrow<Template>(path);
    for (auto it = scene->root.begin(); it != scene->root.end(); ++it)
      if (it.key() != "objects" && it.key() != "name" && !sections_.count(it.key()))
        throw LoadError(scene->path + ": unknown scene key \"" + it.key() + "\"");
    if (!scene->root.contains("objects")) throw LoadError(scene->path + ": a scene needs \"objects\"");
  } catch (const LoadError& e) {
    Log::Error(std::string("Scene could not be loaded: ") + e.what());
    return false;
  }
  for (std::size_t i = 0; i < engine_.modules().size(); ++i) engine_.modules()[i]->OnSceneUnload();
  engine_.DestroySceneObjects();
  // Set before building, so after a failed build activeSceneName() already gives the new path.
  active_ = path;
  try {
    // Sections run in the map's key order, not file order, and before the scene's objects are
    // built.
    for (auto& [key, reader] : sections_)
      if (auto it = scene->root.find(key); it != scene->root.end()) reader(*it, scene->path);
    BuildSceneObjects(scene->root["objects"], scene->path);
  } catch (const LoadError& e) {
    Log::Error(std::string("Scene could not be loaded: ") + e.what());
    return false;
  }
  after_load(path);
  return true;
}

void SceneManager::ProcessPendingLoad() {
  if (pending_.empty()) return;
  // Emptied before the load, so a LoadScene call made during it is kept for the next call.
  std::string p = std::move(pending_);
  pending_.clear();
  LoadSceneNow(p);
}

}  // namespace engine
