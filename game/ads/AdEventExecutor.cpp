/*
 * Runs queued callbacks from a component's frame update. ExecuteInUpdate appends to a list held in
 * run-wide state rather than in the component, so work can be queued before AutoCreateInstance has
 * made the executor. Update takes out the entries whose delay has reached zero, runs them, then
 * lowers the delay of those left.
 */
#include "game/ads/AdEventExecutor.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunStore.h"

namespace kestrel {

namespace {
struct ExecutorStatic {
  engine::Ref<AdEventExecutor> instance;
  std::vector<AdEventExecutor::EventAction> actions;
  std::vector<std::function<void()>> exec_actions = [] {
    std::vector<std::function<void()>> v;
    v.reserve(32);
    return v;
  }();
};
ExecutorStatic& Shared() { return engine::RunStatic<ExecutorStatic>(); }
}  // namespace

void AdEventExecutor::ExecuteInUpdate(std::function<void()> action, int delayFrameCount) {
  Shared().actions.push_back(EventAction{std::move(action), delayFrameCount});
}

AdEventExecutor* AdEventExecutor::instance() {
  auto* s = engine::FindRunStatic<ExecutorStatic>();
  return s ? s->instance.get() : nullptr;
}

std::size_t AdEventExecutor::PendingCount() {
  auto* s = engine::FindRunStatic<ExecutorStatic>();
  return s ? s->actions.size() : 0;
}

void AdEventExecutor::AutoCreateInstance() {
  ExecutorStatic& s = Shared();
  if (s.instance) return;
  engine::Engine& eng = engine::Engine::Require();
  engine::GameObject* go = eng.Find("AdEventExecutor");
  if (!go) go = eng.CreateGameObject("AdEventExecutor");
  eng.DontDestroyOnLoad(go);
  auto* exec = go->GetComponent<AdEventExecutor>();
  if (!exec) exec = go->AddComponent<AdEventExecutor>();
  s.instance = exec;
}

void AdEventExecutor::Update() {
  ExecutorStatic& s = Shared();
  if (s.actions.empty()) return;
  std::vector<std::function<void()>> due;
  // Borrows the reserved buffer so its capacity is reused between frames; the swap at the end
  // gives it back.
  due.swap(s.exec_actions);
  due.clear();
  for (const EventAction& a : s.actions)
    if (a.DelayFrame <= 0) due.push_back(a.Action);
  // The queue is trimmed before anything runs, because an action may call ExecuteInUpdate and grow
  // this vector. Going backwards keeps an erase from shifting entries still to be visited.
  for (std::size_t i = s.actions.size(); i-- > 0;) {
    const EventAction& a = s.actions[i];
    if (!a.Action || a.DelayFrame <= 0) s.actions.erase(s.actions.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (const auto& action : due) {
    if (!action) continue;
    // One throwing action must not stop the others or the countdown below.
    try {
      action();
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    } catch (...) {
      engine::Log::Error("AdEventExecutor: unknown exception from an action");
    }
  }
  // This update counts for every entry still waiting, also those the actions just queued: so an
  // action queued from inside an action with delay 1 is due in the next update, as with delay 0.
  for (EventAction& a : s.actions)
    if (a.DelayFrame > 0) --a.DelayFrame;
  // Releases whatever the actions captured now, not at the next update.
  due.clear();
  s.exec_actions.swap(due);
}

}  // namespace kestrel
