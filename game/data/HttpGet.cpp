/*
 * Passes a request to the HttpService module of whichever engine is current, looked up anew for
 * each request. With no engine or no service, Start returns an already finished failure, so the
 * caller polls it like a real transfer.
 */
#include "game/data/HttpGet.h"

#include <utility>

#include "engine/core/Engine.h"

namespace game {

namespace {

class FailedGet final : public HttpGet {
 public:
  // success keeps its default of false, so the error text is all that needs setting.
  explicit FailedGet(std::string error) { result_.error = std::move(error); }
  bool done() const override { return true; }
  const Result& result() const override { return result_; }

 private:
  Result result_;
};

}  // namespace

std::shared_ptr<HttpGet> HttpGet::Start(std::string url, const Options& options) {
  engine::Engine* engine = engine::Engine::Current();
  HttpService* service = engine ? engine->GetModule<HttpService>() : nullptr;
  if (!service) return Failed("no HTTP on this platform");
  return service->Start(std::move(url), options);
}

std::shared_ptr<HttpGet> HttpGet::Failed(std::string error) { return std::make_shared<FailedGet>(std::move(error)); }

void InstallHttp(engine::Engine& engine, std::unique_ptr<HttpService> service) {
  if (service) engine.AddModule<HttpService>(std::move(service));
}

}  // namespace game
