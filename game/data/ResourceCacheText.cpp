#include "game/data/ResourceCacheText.h"

#include "engine/core/Log.h"

namespace game {

engine::Routine ResourceCacheText::_StartReadFromNetwork() {
  current_state = STATE::READING;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    std::shared_ptr<HttpGet> request = HttpGet::Start(asset_path, http_options_);
    co_await engine::WaitUntil([request] { return request->done(); });
    const HttpGet::Result& r = request->result();
    if (r.success) {
      auto downloaded = std::make_shared<engine::TextAsset>();
      downloaded->text = r.text;
      downloaded->path = asset_path;
      asset = std::move(downloaded);
      current_state = STATE::READY;
      callback_ready();
      co_return;
    }
    engine::Log::Error("request failed. " + r.error);
  }
  current_state = STATE::ERROR;
}

}  // namespace game
