/*
 * Forwards the game's ad calls to one AppAdManagerV2, whose reference sits in per-run state beside
 * the skip switch and the two working flags. Operations look the manager up with Alive and give a
 * neutral answer when there is none, so Create, GetOrCreate or SetInstance must come first for an
 * ad to appear. Full-screen requests go through ShowFullScreen, which puts its own record between
 * manager and caller. The Simple variants turn a refusal into OnFail, and the Async variants wrap
 * those in a task.
 */
#include "game/ads/AdManagerAccess.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunStore.h"
#include "game/ads/AppAdManagerV2.h"

namespace game {

using kestrel::AppAdManagerV2;

namespace {
struct AccessStatic {
  engine::Ref<AppAdManagerV2> instance;
  bool debug_auto_skip_ad = false;
  bool reward_working = false;
  bool interstitial_working = false;
};
// Setters and Create write through Shared. Readers use FindShared and treat null like the initial
// values: no manager and every flag false.
AccessStatic& Shared() { return engine::RunStatic<AccessStatic>(); }
AccessStatic* FindShared() { return engine::FindRunStatic<AccessStatic>(); }

AppAdManagerV2* Alive() {
  AccessStatic* s = FindShared();
  if (!s) return nullptr;
  return s->instance.alive() ? s->instance.get() : nullptr;
}

// Written by a request's listeners and read by its task. Both capture the shared_ptr, so it
// outlives the method that started the request.
struct Completion {
  bool isAdFinished = false;
  AdManagerAccess::SimpleAdResult result = AdManagerAccess::SimpleAdResult::Fail;
};

// The one path of a full-screen request through the facade: refuse without a record, succeed at
// once while ads are skipped, else set the format's working flag, hand the manager a record of
// our own whose every outcome first clears the flag and then reaches the caller's, and clear the
// flag again when the manager refuses.
template <class Record, std::size_t N>
bool ShowFullScreen(const char* call, const std::shared_ptr<Record>& callback,
                    const std::array<kestrel::AdEvent<> Record::*, N>& outcomes, void (*set_working)(bool),
                    bool (AppAdManagerV2::*request)(std::shared_ptr<Record>)) {
  if (!callback) {
    engine::Log::Error(std::string("AdManagerAccess.") + call + ": no result record was given; the request is refused");
    return false;
  }
  // OnRewarded fires before this call returns, so callers must attach their listeners beforehand.
  // No manager is needed on this path and the working flag stays untouched.
  if (AdManagerAccess::DebugAutoSkipAd()) {
    callback->OnRewarded.Invoke();
    return true;
  }
  AppAdManagerV2* m = Alive();
  if (!m) return false;
  // Set before the request is made: if an outcome fired inside the request call, setting the flag
  // afterwards would undo the clearing and leave it stuck.
  set_working(true);
  auto mine = std::make_shared<Record>();
  // The member pointer selects the same event on both records, so OnFail on ours leads to OnFail
  // on the caller's. Each listener also keeps the caller's record alive for as long as ours
  // exists.
  for (kestrel::AdEvent<> Record::*outcome : outcomes)
    (mine.get()->*outcome).Add([callback, outcome, set_working] {
      // Cleared first so that a caller's listener asking for readiness is not told false because
      // of the ad that just ended, and so that a new request made there keeps its own flag.
      set_working(false);
      (callback.get()->*outcome).Invoke();
    });
  // A refused request fires no outcome, so the listeners above would never clear the flag.
  if ((m->*request)(mine)) return true;
  set_working(false);
  return false;
}
}  // namespace

AppAdManagerV2* AdManagerAccess::Instance() { return Alive(); }
// Replaces the reference only; unlike Create, it leaves both working flags as they are.
void AdManagerAccess::SetInstance(AppAdManagerV2* manager) { Shared().instance = manager; }

bool AdManagerAccess::DebugAutoSkipAd() {
  AccessStatic* s = FindShared();
  return s && s->debug_auto_skip_ad;
}
void AdManagerAccess::SetDebugAutoSkipAd(bool skip) { Shared().debug_auto_skip_ad = skip; }

bool AdManagerAccess::IsRewardAdWorking() {
  AccessStatic* s = FindShared();
  return s && s->reward_working;
}
void AdManagerAccess::SetIsRewardAdWorking(bool working) { Shared().reward_working = working; }
bool AdManagerAccess::IsInterstitialAdWorking() {
  AccessStatic* s = FindShared();
  return s && s->interstitial_working;
}
void AdManagerAccess::SetIsInterstitialAdWorking(bool working) { Shared().interstitial_working = working; }

AppAdManagerV2* AdManagerAccess::GetOrCreate() {
  if (AppAdManagerV2* m = Alive()) return m;
  return Create();
}

AppAdManagerV2* AdManagerAccess::Create() {
  engine::Engine& eng = engine::Engine::Require();
  // An existing "Ad" object is reused with its manager, if it has one. Only an object created here
  // is marked to survive scene loads.
  engine::GameObject* go = eng.Find("Ad");
  if (!go) {
    go = eng.CreateGameObject("Ad");
    eng.DontDestroyOnLoad(go);
  }
  auto* m = go->GetComponent<AppAdManagerV2>();
  if (!m) m = go->AddComponent<AppAdManagerV2>();
  AccessStatic& s = Shared();
  s.instance = m;
  // A flag left over from an earlier manager whose ad never reported back would keep the readiness
  // answer false.
  s.reward_working = false;
  s.interstitial_working = false;
  return m;
}

// True means only that a manager exists: while ads are skipped, a show request does nothing and
// still returns true. Hiding ignores the skip switch, so a banner shown before it was set can
// still be removed.
bool AdManagerAccess::SetActiveBanner(bool active, std::optional<kestrel::AppAdPosition> adPosition) {
  AppAdManagerV2* m = Alive();
  if (!m) return false;
  if (!active)
    m->HideBanner();
  else if (!DebugAutoSkipAd())
    m->ShowBanner(adPosition);
  return true;
}

bool AdManagerAccess::SetActiveRectangle(bool active, std::optional<kestrel::PxRectanglePosition> position) {
  AppAdManagerV2* m = Alive();
  if (!m) return false;
  if (!active)
    m->HideRectangle();
  else if (!DebugAutoSkipAd())
    m->ShowRectangle(position);
  return true;
}

void AdManagerAccess::ShowBanner(std::optional<kestrel::AppAdPosition> adPosition) {
  if (AppAdManagerV2* m = Alive(); m && !DebugAutoSkipAd()) m->ShowBanner(adPosition);
}
void AdManagerAccess::HideBanner() {
  if (AppAdManagerV2* m = Alive()) m->HideBanner();
}
void AdManagerAccess::ShowRectangle(std::optional<kestrel::PxRectanglePosition> position) {
  if (AppAdManagerV2* m = Alive(); m && !DebugAutoSkipAd()) m->ShowRectangle(position);
}
void AdManagerAccess::HideRectangle() {
  if (AppAdManagerV2* m = Alive()) m->HideRectangle();
}

bool AdManagerAccess::IsRewardAdReady() {
  // Tested before the skip switch, so an ad under way answers false even while ads are skipped.
  if (IsRewardAdWorking()) return false;
  if (DebugAutoSkipAd()) return true;
  AppAdManagerV2* m = Alive();
  return m && m->State() == AppAdManagerV2::eState::Ready && m->RewardState() == kestrel::eRewardState::Ready;
}

bool AdManagerAccess::IsInterstitialAdReady() {
  if (IsInterstitialAdWorking()) return false;
  if (DebugAutoSkipAd()) return true;
  AppAdManagerV2* m = Alive();
  return m && m->State() == AppAdManagerV2::eState::Ready &&
         m->InterstitialState() == kestrel::eInterstitialState::Ready;
}

bool AdManagerAccess::ShowReward(RewardPlacement /*placement*/, const kestrel::RewardResultEventsPtr& callback) {
  using R = kestrel::RewardResultEvents;
  // The count is written out because a braced list cannot deduce it, and it must equal the number
  // of events listed. With 4 here the last entry would be a null member pointer, which the loop in
  // ShowFullScreen would then use.
  return ShowFullScreen<R, 3>("ShowReward", callback, {&R::OnRewarded, &R::OnFail, &R::OnSkipped},
                              &SetIsRewardAdWorking, &AppAdManagerV2::Async_RequestReward);
}

void AdManagerAccess::ShowRewardSimple(RewardPlacement placement, const kestrel::RewardResultEventsPtr& callback) {
  // A missing record is also refused, but it has no OnFail to fire, hence the second test.
  if (!ShowReward(placement, callback) && callback) callback->OnFail.Invoke();
}

bool AdManagerAccess::ShowInterstitial(InterstitialPlacement /*placement*/,
                                       const kestrel::InterstitialResultEventsPtr& callback) {
  using R = kestrel::InterstitialResultEvents;
  return ShowFullScreen<R, 2>("ShowInterstitial", callback, {&R::OnRewarded, &R::OnFail}, &SetIsInterstitialAdWorking,
                              &AppAdManagerV2::Async_RequestInterstitial);
}

void AdManagerAccess::ShowInterstitialSimple(InterstitialPlacement placement,
                                             const kestrel::InterstitialResultEventsPtr& callback) {
  if (!ShowInterstitial(placement, callback) && callback) callback->OnFail.Invoke();
}

kestrel::AdTask<AdManagerAccess::SimpleAdResult> AdManagerAccess::ShowRewardSimpleAsync(RewardPlacement placement) {
  // The listeners are attached before the request because the outcome may come inside it. With ads
  // skipped, the state is already {true, Success} when the task is returned; with no manager it is
  // {true, Fail}.
  auto state = std::make_shared<Completion>();
  auto record = std::make_shared<kestrel::RewardResultEvents>();
  record->OnFail.Add([state] { *state = {true, SimpleAdResult::Fail}; });
  record->OnSkipped.Add([state] { *state = {true, SimpleAdResult::Skip}; });
  record->OnRewarded.Add([state] { *state = {true, SimpleAdResult::Success}; });
  auto task =
      kestrel::AdTask<SimpleAdResult>::When([state] { return state->isAdFinished; }, [state] { return state->result; });
  ShowRewardSimple(placement, record);
  return task;
}

kestrel::AdTask<AdManagerAccess::SimpleAdResult> AdManagerAccess::ShowInterstitialSimpleAsync(
    InterstitialPlacement placement, kestrel::CancellationToken token) {
  auto state = std::make_shared<Completion>();
  auto record = std::make_shared<kestrel::InterstitialResultEvents>();
  record->OnFail.Add([state] { *state = {true, SimpleAdResult::Fail}; });
  record->OnRewarded.Add([state] { *state = {true, SimpleAdResult::Success}; });
  // The token goes to the task alone, not to the request. After a cancellation the listeners still
  // hold the state and write the ad's outcome into it. Skip cannot occur, as interstitial records
  // have no such event.
  auto task = kestrel::AdTask<SimpleAdResult>::When([state] { return state->isAdFinished; },
                                                    [state] { return state->result; }, std::move(token));
  ShowInterstitialSimple(placement, record);
  return task;
}

void AdManagerAccess::Async_ShowConsentForm(std::function<void(kestrel::UmpAsyncRunner::FormResult)> callback) {
  if (AppAdManagerV2* m = Alive()) m->Async_ShowConsentForm(std::move(callback));
}

bool AdManagerAccess::IsAvailableConsentForm() {
  AppAdManagerV2* m = Alive();
  return m && m->IsAvailableConsentForm();
}

kestrel::UMPConsentStatus AdManagerAccess::GetConsentStatus() {
  AppAdManagerV2* m = Alive();
  // Unknown is therefore also the answer when there is no manager.
  return m ? m->GetConsentStatus() : kestrel::UMPConsentStatus::Unknown;
}

void AdManagerAccess::ResetConsent() {
  if (AppAdManagerV2* m = Alive()) m->ResetConsent();
}

}  // namespace game
