#include "game/data/ResourceCacheText.h"

#include "engine/core/Log.h"

namespace game {

engine::Routine ResourceCacheText::_StartReadFromNetwork() {
  current_state = STATE::READING;
  for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
    std::shared_ptr<HttpGet> request = HttpGet::Start(asset_path, http_options_);
    // A named awaitable: g++ 12 destroys the captures of a lambda written inside a co_await
    // expression twice. `request` lives in this frame for as long as the wait.
    const HttpGet* pending = request.get();
    engine::WaitUntil finished([pending] { return pending->done(); });
    co_await finished;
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
