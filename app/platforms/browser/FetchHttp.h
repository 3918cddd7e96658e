#pragma once
#include <memory>
#include <string>

#include "game/data/HttpGet.h"

namespace app {

/// HTTP through the browser's own stack (emscripten's fetch, linked with -sFETCH): what the
/// browser platform hands over. Requests run in the browser and their callbacks arrive on the main
/// thread between frames; the browser verifies certificates and follows redirects itself, so only
/// the total timeout and the size cap of the options apply. Where the runtime has no
/// XMLHttpRequest (node) every request fails at once.
class FetchHttp final : public game::HttpService {
 public:
  std::shared_ptr<game::HttpGet> Start(std::string url, const game::HttpGet::Options& options) override;
};

}  // namespace app
