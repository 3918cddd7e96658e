/*
 * Builds the dummy-ad object from its template and routes static show and hide calls to the view
 * of each format. The state shared by the static methods lives in one ControllerStatic: the live
 * instance, the flag that building was tried, and the callback slots. Each show call wires the
 * view's callbacks to those slots, then activates the view; button presses travel back through the
 * view and the forwarders to whatever the slots hold at that moment.
 */
#include "game/ads/dummy/DmyAdController.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunStore.h"
#include "game/ads/dummy/DmyAdViews.h"

namespace kestrel {

namespace {
struct ControllerStatic {
  engine::Ref<DmyAdController> instance;
  bool initialized = false;
  std::function<void()> banner_on_click, rectangle_on_click, interstitial_on_click, reward_on_click, app_open_on_click;
  std::function<void()> interstitial_rewarded, reward_rewarded, reward_skip, app_open_rewarded, app_open_opened;
};
ControllerStatic& Shared() { return engine::RunStatic<ControllerStatic>(); }

// Looks the state up without creating it, and tests the Ref because the object can be destroyed
// while the state remains. Every static operation goes through here and has to handle null.
DmyAdController* Live() {
  auto* s = engine::FindRunStatic<ControllerStatic>();
  if (!s) return nullptr;
  return s->instance.alive() ? s->instance.get() : nullptr;
}

// A function that calls the shared slot as it is at the moment of the call.
std::function<void()> Forward(std::function<void()>& (*slot)()) {
  // Captures the accessor and not the function in the slot, so a callback assigned after the ad
  // was shown is still the one that runs. The local copy stays valid if the callback reassigns its
  // slot, and an empty slot is skipped.
  return [slot] {
    if (auto f = slot()) f();
  };
}
}  // namespace

void DmyAdController::Initialize() {
  ControllerStatic& s = Shared();
  if (s.initialized) return;
  // Set before the work starts, so a failure on any path below is final and later calls return at
  // once.
  s.initialized = true;
  engine::Engine& eng = engine::Engine::Require();
  std::shared_ptr<const engine::Template> t;
  try {
    t = eng.resources().LoadOrThrow<engine::Template>(TEMPLATE_PATH);
  } catch (const engine::LoadError& e) {
    engine::Log::Error(std::string("DmyAdController: the object template \"") + TEMPLATE_PATH + "\" was not found (" +
                       e.what() + ")");
    return;
  }
  engine::Ref<engine::GameObject> go = engine::Instantiate(*t);
  if (!go) {
    engine::Log::Error(std::string("DmyAdController: the object template \"") + TEMPLATE_PATH +
                       "\" could not be built");
    return;
  }
  // Keeps the object across scene changes, since the controller is built only once and would not
  // be rebuilt.
  eng.DontDestroyOnLoad(go.get());
  auto* c = go->GetComponent<DmyAdController>();
  if (!c) {
    engine::Log::Error(std::string("DmyAdController: the object template \"") + TEMPLATE_PATH +
                       "\" has no DmyAdController");
    // The object has already been built at this point, so it is removed again; otherwise it would
    // stay alive with no controller to manage it.
    eng.Destroy(go.get());
    return;
  }
  s.instance = c;
}

bool DmyAdController::Initialized() {
  auto* s = engine::FindRunStatic<ControllerStatic>();
  // True once Initialize has been tried, even if the template failed. Use Instance to learn
  // whether a controller exists.
  return s && s->initialized;
}

DmyAdController* DmyAdController::Instance() { return Live(); }

DmyAdBanner* DmyAdController::banner_view() const { return banner.get(); }
DmyAdRectangle* DmyAdController::rectangle_view() const { return rectangle.get(); }
DmyAdInterstitial* DmyAdController::interstitial_view() const { return interstitial.get(); }
DmyAdReward* DmyAdController::reward_view() const { return reward.get(); }
DmyAdAppOpen* DmyAdController::app_open_view() const { return appOpen.get(); }

void DmyAdController::ShowBanner(std::optional<AppAdPosition> position) {
  DmyAdController* c = Live();
  DmyAdBanner* v = c ? c->banner_view() : nullptr;
  if (!v) return;
  // The callback and position are set while the view is still to be activated, so the banner is
  // complete when it appears.
  v->Callbacks.OnClick = Forward(&BannerOnClick);
  v->SetPosition(position);
  v->SetActiveAd(true);
}

void DmyAdController::HideBanner() {
  DmyAdController* c = Live();
  DmyAdBanner* v = c ? c->banner_view() : nullptr;
  if (!v) return;
  // Hide first, then clear: the view still has its click callback while it closes, and the next
  // ShowBanner sets it again.
  v->SetActiveAd(false);
  v->Callbacks.OnClick = nullptr;
}

// Dummy ads have no loading step, so a live controller counts as loaded; whether the view is set
// is not checked.
bool DmyAdController::IsBannerLoaded() { return Live() != nullptr; }
bool DmyAdController::IsRectangleLoaded() { return Live() != nullptr; }

bool DmyAdController::IsBannerShowing() {
  DmyAdController* c = Live();
  DmyAdBanner* v = c ? c->banner_view() : nullptr;
  // Reads the active flag of the view's own object, the one SetActiveAd changes, so no separate
  // showing state has to be kept in step.
  return v && v->game_object()->active_self();
}

bool DmyAdController::IsRectangleShowing() {
  DmyAdController* c = Live();
  DmyAdRectangle* v = c ? c->rectangle_view() : nullptr;
  return v && v->game_object()->active_self();
}

void DmyAdController::ShowRectangle(std::optional<PxRectanglePosition> position) {
  DmyAdController* c = Live();
  DmyAdRectangle* v = c ? c->rectangle_view() : nullptr;
  if (!v) return;
  v->Callbacks.OnClick = Forward(&RectangleOnClick);
  v->SetPosition(position);
  v->SetActiveAd(true);
}

void DmyAdController::HideRectangle() {
  DmyAdController* c = Live();
  DmyAdRectangle* v = c ? c->rectangle_view() : nullptr;
  if (v) v->SetActiveAd(false);
}

engine::Vector2 DmyAdController::GetRectangleSizeOnScreen() {
  DmyAdController* c = Live();
  DmyAdRectangle* v = c ? c->rectangle_view() : nullptr;
  return v ? v->GetRectangleSizeOnScreen() : engine::Vector2{};
}

void DmyAdController::ShowInterstitial() {
  DmyAdController* c = Live();
  DmyAdInterstitial* v = c ? c->interstitial_view() : nullptr;
  if (!v) return;
  v->Callbacks.OnClick = Forward(&InterstitialOnClick);
  // The view's reward-close button reports here, so for an interstitial "rewarded" means closed by
  // that button. It runs before the view is hidden.
  v->Callbacks.OnReward = Forward(&InterstitialRewarded);
  v->SetActiveAd(true);
}

void DmyAdController::ShowReward() {
  DmyAdController* c = Live();
  DmyAdReward* v = c ? c->reward_view() : nullptr;
  if (!v) return;
  v->Callbacks.OnClick = Forward(&RewardOnClick);
  // Reward and skip are alternatives: each button reports its own callback and then hides the
  // view, so one press never reports both.
  v->Callbacks.OnReward = Forward(&RewardRewarded);
  v->Callbacks.OnSkip = Forward(&RewardSkip);
  v->SetActiveAd(true);
}

void DmyAdController::ShowAppOpenAd() {
  DmyAdController* c = Live();
  DmyAdAppOpen* v = c ? c->app_open_view() : nullptr;
  if (!v) return;
  v->Callbacks.OnClick = Forward(&AppOpenAdOnClick);
  v->Callbacks.OnReward = Forward(&AppOpenAdRewarded);
  // Must be set before SetActiveAd, which calls OnOpen before it returns; set afterwards, the
  // opening of this ad would go unreported.
  v->Callbacks.OnOpen = Forward(&AppOpenAdOpened);
  v->SetActiveAd(true);
}

// These accessors return references into the shared state, so an assignment through them changes
// what the forwarders call. They need no live controller, and callbacks set before Initialize are
// kept because it leaves the slots alone.
std::function<void()>& DmyAdController::BannerOnClick() { return Shared().banner_on_click; }
std::function<void()>& DmyAdController::RectangleOnClick() { return Shared().rectangle_on_click; }
std::function<void()>& DmyAdController::InterstitialOnClick() { return Shared().interstitial_on_click; }
std::function<void()>& DmyAdController::RewardOnClick() { return Shared().reward_on_click; }
std::function<void()>& DmyAdController::AppOpenAdOnClick() { return Shared().app_open_on_click; }
std::function<void()>& DmyAdController::InterstitialRewarded() { return Shared().interstitial_rewarded; }
std::function<void()>& DmyAdController::RewardRewarded() { return Shared().reward_rewarded; }
std::function<void()>& DmyAdController::RewardSkip() { return Shared().reward_skip; }
std::function<void()>& DmyAdController::AppOpenAdRewarded() { return Shared().app_open_rewarded; }
std::function<void()>& DmyAdController::AppOpenAdOpened() { return Shared().app_open_opened; }

void DmyAdController::Describe(engine::TypeBuilder<DmyAdController>& b) {
  // The template fills the views through these names. A view left unset stays null, and the show
  // and hide calls for its format then do nothing.
  b.Field("rectangle", &DmyAdController::rectangle)
      .Field("banner", &DmyAdController::banner)
      .Field("interstitial", &DmyAdController::interstitial)
      .Field("reward", &DmyAdController::reward)
      .Field("appOpen", &DmyAdController::appOpen);
}

}  // namespace kestrel
