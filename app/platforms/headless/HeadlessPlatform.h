#pragma once
#include <memory>
#include <string>

#include "app/common/Platform.h"
#include "game/data/HttpGet.h"

namespace app {

/// The HTTP the headless platform hands over: libcurl natively (CurlHttp.cpp); the web target's
/// command line for node has none (NoHttp.cpp: null, so downloads fail as on a platform without
/// HTTP).
std::unique_ptr<game::HttpService> MakeHeadlessHttp();

/// No window: fixed 1/60 s frames as fast as the CPU allows, nothing drawn, simulated viewers
/// answer the SDKs' screens. Its services are the engine's defaults — no renderer, the null sound
/// device, the desktop's data folder (Platform::DataDir), the Android bridge with no far side —
/// and the process's HTTP.
class HeadlessPlatform final : public Platform {
 public:
  bool Attach(engine::Engine& engine, std::string*) override {
    game::InstallHttp(engine, MakeHeadlessHttp());
    return true;
  }
};

}  // namespace app
