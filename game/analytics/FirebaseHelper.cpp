/*
 * Starts Firebase and sends the game's analytics through it. InitCore prepares the frame-rate
 * sampler, raises the start event and requests the dependency check. The check's continuation
 * either runs InitializeFirebase, which opens the ready gate, or raises the failure event. The
 * flags, listeners and sampler reference live in one engine module reached through S(), so these
 * calls rely on a current engine.
 */
#include "game/analytics/FirebaseHelper.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/ExceptionBarrier.h"
#include "engine/core/Ref.h"
#include "engine/platform/PrefsStore.h"
#include "game/analytics/FirebaseFps.h"
#include "sdk/firebase/FirebaseApp.h"

namespace game {

namespace {

using sdk::firebase::Parameter;

constexpr const char* TRACKING_USER_ID_KEY = "TrackingUserId";

// The helper's static state, once per engine.
struct FirebaseHelperState final : engine::EngineModule {
  engine::Ref<FirebaseFps> fps;
  bool initialising = false;
  bool ready = false;
  bool messaging = false;
  // The three events exist from the start, so listeners can be added before InitCore runs.
  std::shared_ptr<FirebaseHelper::CoreEvent> on_start = std::make_shared<FirebaseHelper::CoreEvent>();
  std::shared_ptr<FirebaseHelper::CoreEvent> on_success = std::make_shared<FirebaseHelper::CoreEvent>();
  std::shared_ptr<FirebaseHelper::CoreEvent> on_fail = std::make_shared<FirebaseHelper::CoreEvent>();
};

FirebaseHelperState& S() { return engine::Engine::Require().GetOrAddModule<FirebaseHelperState>(); }

// Listeners are outside code: what they throw is logged, never passed to the helper's caller.
void Raise(const std::shared_ptr<FirebaseHelper::CoreEvent>& event, const char* name) {
  if (!event) return;
  engine::CatchAndLog([name] { return std::string("FirebaseHelper.") + name + " listener"; }, [&] { event->Invoke(); });
}

// Searches the live roots in order and returns the first sampler found, so a scene that already
// carries one does not get a second.
FirebaseFps* FindLoadedSampler(engine::Engine& e) {
  for (engine::GameObject* root : e.roots())
    if (engine::IsAlive(root))
      if (auto* f = root->GetComponentInChildren<FirebaseFps>()) return f;
  return nullptr;
}

void OnDependencyCheck(const sdk::firebase::Task<sdk::firebase::DependencyStatus>& task) {
  // Cleared before anything that may throw, so InitCore can be called again after a failed start.
  S().initialising = false;
  const sdk::firebase::DependencyStatus status = task.Result();
  if (status == sdk::firebase::DependencyStatus::Available) {
    FirebaseHelper::InitializeFirebase();
    return;
  }
  engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                     sdk::firebase::DependencyStatusName(status));
  Raise(S().on_fail, "OnFailCoreInit");
}

}  // namespace

bool FirebaseHelper::IsInitialisingCore() { return S().initialising; }
void FirebaseHelper::set_is_initialising_core(bool v) { S().initialising = v; }
bool FirebaseHelper::IsReadyCore() { return S().ready; }
void FirebaseHelper::set_is_ready_core(bool v) { S().ready = v; }
bool FirebaseHelper::IsReadyMessaging() { return S().messaging; }
void FirebaseHelper::set_is_ready_messaging(bool v) { S().messaging = v; }
bool FirebaseHelper::IsReady() { return IsReadyCore() && IsReadyMessaging(); }

std::shared_ptr<FirebaseHelper::CoreEvent> FirebaseHelper::OnStartCoreInit() { return S().on_start; }
void FirebaseHelper::set_on_start_core_init(std::shared_ptr<CoreEvent> e) { S().on_start = std::move(e); }
std::shared_ptr<FirebaseHelper::CoreEvent> FirebaseHelper::OnSuccessCoreInit() { return S().on_success; }
void FirebaseHelper::set_on_success_core_init(std::shared_ptr<CoreEvent> e) { S().on_success = std::move(e); }
std::shared_ptr<FirebaseHelper::CoreEvent> FirebaseHelper::OnFailCoreInit() { return S().on_fail; }
void FirebaseHelper::set_on_fail_core_init(std::shared_ptr<CoreEvent> e) { S().on_fail = std::move(e); }

void FirebaseHelper::InitCore() {
  if (IsInitialisingCore() || IsReadyCore()) return;
  engine::Log::Info("Firebase Core Init Start");
  // The sampler runs before Firebase is ready; until then its reports stop at the gate in
  // SendEvent.
  TryCreateFpsCounter();
  // Set before the listeners run, so a listener that calls InitCore again is turned away by the
  // guard above.
  set_is_initialising_core(true);
  Raise(S().on_start, "OnStartCoreInit");
  sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
      [](const sdk::firebase::Task<sdk::firebase::DependencyStatus>& task) {
        // Logs what reading the result or the set-up throws. OnFailCoreInit is raised for a check
        // that completed with a status other than Available.
        try {
          OnDependencyCheck(task);
        } catch (const std::exception& e) {
          engine::Log::Exception(std::string("FirebaseHelper: Firebase start-up failed: ") + e.what());
        }
      });
}

void FirebaseHelper::InitializeFirebase() {
  engine::Log::Info("Firebase Core Init Success");
  sdk::firebase::FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
  std::string user_id = engine::Prefs::GetString(TRACKING_USER_ID_KEY, "");
  // An empty stored text counts as no id. A new one is saved at once, so that later starts report
  // the same user.
  if (user_id.empty()) {
    user_id = NewGuid();
    engine::Prefs::SetString(TRACKING_USER_ID_KEY, user_id);
    engine::Prefs::Save();
  }
  sdk::firebase::FirebaseAnalytics::SetUserId(user_id);
  sdk::firebase::FirebaseAnalytics::SetSessionTimeoutDuration(std::chrono::minutes(30));
  // Opened after the user id is set and before the listeners run, so a success listener can
  // already send events and they go out under that id.
  set_is_ready_core(true);
  Raise(S().on_success, "OnSuccessCoreInit");
}

void FirebaseHelper::TryCreateFpsCounter() {
  engine::Engine& e = engine::Engine::Require();
  // Looking before creating keeps a repeated InitCore, after a failed check, from adding another
  // sampler.
  FirebaseFps* fps = FindLoadedSampler(e);
  if (!fps) fps = e.CreateGameObject("FirebaseFpsCounter")->AddComponent<FirebaseFps>();
  e.DontDestroyOnLoad(fps->game_object());
  S().fps = fps;
}

void FirebaseHelper::SendEvent(const std::string& eventName, const std::vector<Parameter>& eventValues) {
  if (!IsReadyCore()) return;
  sdk::firebase::FirebaseAnalytics::LogEvent(eventName, eventValues);
}

void FirebaseHelper::SendAbTestGroup(int groupName) {
  // This sets a user property instead of logging an event, so it bypasses SendEvent and needs its
  // own gate.
  if (!IsReadyCore()) return;
  sdk::firebase::FirebaseAnalytics::SetUserProperty("ab_test_group", std::to_string(groupName));
}

void FirebaseHelper::OnLevelAttempted(int levelNumber) {
  SendEvent("level_start", {Parameter("level", LevelNumToName(levelNumber))});
}

void FirebaseHelper::OnLevelCompleted(int levelNumber) {
  // Won and lost levels share the "level_end" event and differ only in "success". Completing level
  // 7 sends level "7" and success "true", both as text.
  SendEvent("level_end", {Parameter("level", LevelNumToName(levelNumber)), Parameter("success", BoolToString(true))});
}

void FirebaseHelper::OnLevelFailed(int levelNumber) {
  SendEvent("level_end", {Parameter("level", LevelNumToName(levelNumber)), Parameter("success", BoolToString(false))});
}

std::string FirebaseHelper::LevelNumToName(int levelNum) { return std::to_string(levelNum); }

std::string FirebaseHelper::BoolToString(bool value) { return value ? "true" : "false"; }

void FirebaseHelper::OnILRDReceived(kestrel::ILRDDataPtr ilrdData) {
  if (!ilrdData) return;
  const kestrel::ILRDData& d = *ilrdData;
  SendEvent("ad_impression_self", {Parameter("ad_platform", d.platform), Parameter("ad_source", d.adSource),
                                   Parameter("ad_unit_name", d.adUnitName), Parameter("ad_format", d.adFormat),
                                   Parameter("currency", d.currency), Parameter("value", d.value)});
}

void FirebaseHelper::SendFpsEvent(int fps) {
  // Two conditions apply: a sampler must exist here, and SendEvent then requires a ready core.
  if (!S().fps) return;
  SendEvent("fps", {Parameter("fps", static_cast<std::int64_t>(fps))});
}

FirebaseFps* FirebaseHelper::fps() { return S().fps.get(); }

// Fills two 64-bit halves with random bits, stamps the version and variant into them, then writes
// them as hex groups of 8-4-4-4-12 digits.
std::string FirebaseHelper::NewGuid() {
  std::uint64_t hi = 0, lo = 0;
  try {
    std::random_device rd;
    // One draw gives 32 bits: the first is shifted into the upper half and the second fills the
    // lower half.
    hi = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
    lo = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  } catch (const std::exception&) {
    // No entropy source: a clock-seeded generator still gives a distinct id per installation.
    std::mt19937_64 g(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    hi = g();
    lo = g();
  }
  // Replaces bits 12 to 15, the first digit of the third group: low bits 0xABCD become 0x0BCD,
  // then 0x4BCD.
  hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b; a leading f
  // becomes b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  // 32 hex digits and 4 hyphens.
  out.reserve(36);
  // Writes digits from just below `from_bit` downwards, highest first. put(hi, 32, 4) shifts by
  // 28, 24, 20 and 16, which covers bits 31 to 16.
  auto put = [&](std::uint64_t v, int from_bit, int nibbles) {
    for (int i = 0; i < nibbles; ++i) out += HEX[(v >> (from_bit - 4 * (i + 1))) & 0xF];
  };
  put(hi, 64, 8);
  out += '-';
  put(hi, 32, 4);
  out += '-';
  put(hi, 16, 4);
  out += '-';
  put(lo, 64, 4);
  out += '-';
  // Shifts run from 44 down to 0, the 48 bits left after the fourth group.
  put(lo, 48, 12);
  return out;
}

}  // namespace game
