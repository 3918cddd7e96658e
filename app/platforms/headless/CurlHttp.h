#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "game/data/HttpGet.h"

namespace app {

/// HTTP through libcurl, each request on a worker thread: what the native platforms (headless,
/// window, offscreen) hand over.
class CurlHttp final : public game::HttpService {
 public:
  std::shared_ptr<game::HttpGet> Start(std::string url, const game::HttpGet::Options& options) override;
  /// The same request, blocking the calling thread; `cancel` (may be null) aborts it.
  static game::HttpGet::Result Fetch(const std::string& url, const game::HttpGet::Options& options,
                                     const std::atomic<bool>* cancel = nullptr);
};

}  // namespace app
