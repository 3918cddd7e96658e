#include "TemplatePlatform.h"

#include "engine/core/Engine.h"

namespace app {

bool TemplatePlatform::Attach(engine::Engine& engine, std::string* error) {
  (void)error;  // set it and answer false when the context or a device cannot be had
  (void)engine;
  // HTTP: libcurl (app_http_curl) where the place has it, or a game::HttpService of its own beside
  // this file as app/platforms/browser/FetchHttp is; with none, downloads fail with "no HTTP on
  // this platform".
  //   game::InstallHttp(engine, std::make_unique<CurlHttp>());
  attached = true;
  return true;
}

void TemplatePlatform::Detach() { attached = false; }

bool TemplatePlatform::PumpEvents() {
  ++frames_pumped;
  return true;
}

void TemplatePlatform::Present() { ++frames_presented; }

}  // namespace app
