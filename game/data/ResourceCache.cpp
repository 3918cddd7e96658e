#include "game/data/ResourceCache.h"

#include "engine/core/Log.h"

namespace game {

namespace {
constexpr const char* MAP_RESOURCE = "output";
}

std::shared_ptr<const engine::TextAsset> ResourceCache::GetAsset(const std::string& /*_name*/) const { return asset; }

bool ResourceCache::IsNetworkDownload() const {
  return asset_path.starts_with("http://") || asset_path.starts_with("https://");
}

BlockDataList ResourceCache::StartRead() {
  current_state = STATE::READING;
  auto text = engine::Resources::Load<engine::TextAsset>(MAP_RESOURCE);
  if (!text) return {};
  try {
    return BlockDataList::Parse(text->text, MAP_RESOURCE);
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return {};
  }
}

engine::Routine ResourceCache::_StartRead() {
  current_state = STATE::READING;
  // Resources load synchronously; the result is delivered on the next frame, as an asynchronous
  // load would be, so callers see the same order either way.
  auto loaded = engine::Resources::Load<engine::TextAsset>(asset_path);
  co_await engine::WaitForNextFrame{};
  if (!loaded) {
    current_state = STATE::ERROR;
    co_return;
  }
  asset = std::move(loaded);
  current_state = STATE::READY;
  callback_ready();
}

engine::Routine ResourceCache::_StartReadFromNetwork() { co_await engine::WaitForNextFrame{}; }

}  // namespace game
