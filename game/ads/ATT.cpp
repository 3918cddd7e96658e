/*
 * Answers tracking-permission requests at once, with no dialog. ShowRequestATTAlert stores the
 * caller's callback in per-run state and then passes "authorized" to ReportResult, which converts
 * the text with ToStatus and calls the callback. The same state keeps a reference to the newest
 * ATTCoroutineRunner.
 */
#include "game/ads/ATT.h"

#include "engine/core/Engine.h"
#include "engine/core/RunStore.h"

namespace game {

namespace {
struct AttStatic {
  std::function<void(ATT::ATTStatus)> callback;
  engine::Ref<ATTCoroutineRunner> runner;
};
AttStatic& Shared() { return engine::RunStatic<AttStatic>(); }
}  // namespace

ATT::ATTStatus ATT::GetAttStatus() { return ATTStatus::authorized; }

void ATT::ShowRequestATTAlert(std::function<void(ATTStatus)> callback) {
  Shared().callback = std::move(callback);
  ReportResult("authorized");
}

ATT::ATTStatus ATT::ToStatus(const std::string& result) {
  if (result == "notDetermined") return ATTStatus::notDetermined;
  if (result == "restricted") return ATTStatus::restricted;
  if (result == "denied") return ATTStatus::denied;
  if (result == "authorized") return ATTStatus::authorized;
  return ATTStatus::error;
}

void ATT::ReportResult(const std::string& result) {
  const ATTStatus status = ToStatus(result);
  // Taken out and cleared before it is called, so a callback that stores a new one does not have
  // it wiped afterwards. The explicit nullptr is needed because a moved-from std::function may
  // hold anything.
  auto cb = std::move(Shared().callback);
  Shared().callback = nullptr;
  if (cb) cb(status);
}

std::function<void(ATT::ATTStatus)>& ATT::ATTAlertResultCallback() { return Shared().callback; }

ATTCoroutineRunner* ATTCoroutineRunner::Create() {
  AttStatic& s = Shared();
  engine::Engine& eng = engine::Engine::Require();
  if (s.runner) eng.Destroy(s.runner->game_object());
  engine::GameObject* go = eng.CreateGameObject("ATTCoroutineRunner");
  eng.DontDestroyOnLoad(go);
  auto* r = go->AddComponent<ATTCoroutineRunner>();
  s.runner = r;
  return r;
}

ATTCoroutineRunner* ATTCoroutineRunner::Instance() {
  auto* s = engine::FindRunStatic<AttStatic>();
  return s ? s->runner.get() : nullptr;
}

}  // namespace game
