#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/data/BlockDataList.h"

namespace game {

/// Holds one loaded text asset and reports when it is ready. The asset comes from the built-in
/// resources (`_StartRead`) or, in ResourceCacheText, from an http(s) address. Nothing starts a
/// load by itself: content starts the routine it needs with StartCoroutine.
class ResourceCache : public engine::Behaviour {
 public:
  enum class STATE : std::int32_t { NONE = 0, READING = 1, READY = 2, ERROR = 3 };

  static void Describe(engine::TypeBuilder<ResourceCache>& b) { b.Field("asset_path", &ResourceCache::asset_path); }

  bool IsReady() const { return current_state == STATE::READY; }
  bool IsError() const { return current_state == STATE::ERROR; }
  /// The loaded asset (null until ready); the name is not used.
  std::shared_ptr<const engine::TextAsset> GetAsset(const std::string& _name) const;
  /// Whether `asset_path` is an address to download ("http://" or "https://", exactly so cased).
  bool IsNetworkDownload() const;

  /// Reads the built-in map resource "output" at once and returns its sheets (empty, with the
  /// error logged, when the resource is missing or malformed). Sets READING and leaves it there;
  /// `asset_path` is not used.
  virtual BlockDataList StartRead();
  /// Loads the built-in resource at `asset_path`, then sets READY and calls `callback_ready`.
  /// A missing or unreadable resource logs the error and sets ERROR.
  engine::Routine _StartRead();
  /// Download form; this base waits one frame and loads nothing.
  virtual engine::Routine _StartReadFromNetwork();

  std::string asset_path;
  /// Called once, on the main thread, when the asset is ready.
  std::function<void()> callback_ready = [] {};

 protected:
  std::shared_ptr<const engine::TextAsset> asset;
  STATE current_state = STATE::NONE;
};

}  // namespace game
