#pragma once
#include <string>

#include "game/data/HttpGet.h"
#include "game/data/ResourceCache.h"

namespace game {

/// A resource cache whose asset can be a text downloaded from an http(s) address.
class ResourceCacheText : public ResourceCache {
 public:
  static constexpr int MAX_ATTEMPTS = 3;

  static void Describe(engine::TypeBuilder<ResourceCacheText>& b) { b.Field("text", &ResourceCacheText::text); }

  /// Downloads `asset_path` with up to three attempts, one after another. Each failure logs
  /// "request failed. " and the transport's error; success keeps the text as the asset, sets READY
  /// and calls `callback_ready`; the third failure sets ERROR. The transfer runs on a worker
  /// thread; its result is taken up here, on the main thread, once per frame.
  engine::Routine _StartReadFromNetwork() override;

  /// Limits of each download attempt (time-outs, size cap).
  void SetHttpOptions(const HttpGet::Options& options) { http_options_ = options; }
  const HttpGet::Options& http_options() const { return http_options_; }

  std::string text;

 private:
  HttpGet::Options http_options_;
};

}  // namespace game
