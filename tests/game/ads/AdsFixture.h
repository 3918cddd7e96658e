/*
 * Gives ad tests a running engine and an ad backend they can script. Install registers a factory
 * override, and each backend made through it holds the same Shared record: the test writes the
 * answers there, the backend reads them on each call and appends what was asked of it to one call
 * list. Accepted reward and interstitial requests leave their result events in the record, where a
 * test can raise the outcome itself. Install has to run before the manager under test is created,
 * since the override acts when a backend is made.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdEventExecutor.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"
#include "game/ads/AdApiFactory.h"
#include "game/ads/IAdApi.h"
#include "tests/support/PointerDriver.h"
#include "tests/support/SceneFixture.h"

namespace ads_test {

/// A fresh engine with the ad wrapper's types registered (which also creates the ad event
/// executor, as the program's start-up does).
class AdsFixture : public testing_support::SceneFixture {
 protected:
  AdsFixture() {
    game::RegisterAdsTypes(engine().types());
    kestrel::AdEventExecutor::AutoCreateInstance();
  }
  // The constructor runs once per test, so its two steps are repeated here after Restart. Both use
  // engine() as it is after the restart, so a test should not keep engine pointers or references
  // across this call.
  void RestartAds() {
    Restart();
    game::RegisterAdsTypes(engine().types());
    kestrel::AdEventExecutor::AutoCreateInstance();
  }
  /// A pointer click at the centre of the button's screen rectangle, through the UI event system.
  void Click(engine::Button* b) {
    // A fatal assertion returns from Click only, not from the calling test, which carries on
    // without a click having been made.
    ASSERT_NE(b, nullptr);
    auto* rt = b->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    testing_support::PointerDriver(engine()).Click(rt->screen_rect().center());
  }
};

/// A backend whose answers the test sets, recording what the manager asks of it.
class FakeAdApi final : public kestrel::IAdApi {
 public:
  // Owned jointly by the test and the backends, so entries written during teardown, such as
  // "OnDestroy", can still be read once the backend is gone. The defaults describe a backend that
  // takes every request but stays Initializing until the test changes the state.
  struct Shared {
    kestrel::SDKStatus state = kestrel::SDKStatus::None;
    // Init copies this into state. Set it to Ready before Init for a backend that is ready at
    // once, or leave it and set state later to control the moment.
    kestrel::SDKStatus state_after_init = kestrel::SDKStatus::Initializing;
    // Answers CanRequestReward and CanRequestInterstitial alike. It is independent of accept: with
    // can_request true and accept false the manager is told it may ask and is then refused.
    bool can_request = true;
    bool accept = true;
    kestrel::eRewardState reward_state = kestrel::eRewardState::Ready;
    kestrel::eInterstitialState interstitial_state = kestrel::eInterstitialState::Ready;
    kestrel::UMPConsentStatus consent = kestrel::UMPConsentStatus::Required;
    std::vector<std::string> calls;
    // Null until a request is accepted. A refused request leaves the earlier pointer in place, and
    // the next accepted one replaces it; interstitial follows the same rule.
    kestrel::RewardResultEventsPtr reward;
    kestrel::InterstitialResultEventsPtr interstitial;
    std::shared_ptr<kestrel::ILRDEvents> ilrd;
    // Holds one entry per ShowBanner call, in call order, with nullopt where no position was
    // given.
    std::vector<std::optional<kestrel::AppAdPosition>> banner_positions;
  };
  explicit FakeAdApi(std::shared_ptr<Shared> s) : s_(std::move(s)) {}

  /// Makes every new manager of this run use a fake backend sharing `s`.
  static std::shared_ptr<Shared> Install() {
    auto s = std::make_shared<Shared>();
    // The lambda holds its own reference to the record, so the override stays usable even if the
    // test drops the returned pointer.
    kestrel::AdApiFactory::SetOverride([s] { return std::make_unique<FakeAdApi>(s); });
    return s;
  }

  kestrel::SDKStatus State() const override { return s_->state; }
  kestrel::eBannerState BannerState() const override { return kestrel::eBannerState::Ready; }
  kestrel::eRectangleState RectangleState() const override { return kestrel::eRectangleState::Ready; }
  kestrel::eRewardState RewardState() const override { return s_->reward_state; }
  kestrel::eInterstitialState InterstitialState() const override { return s_->interstitial_state; }
  kestrel::eInterstitialState ImageInterstitialState() const override { return kestrel::eInterstitialState::None; }
  kestrel::eAppOpenState AppOpenAdState() const override { return kestrel::eAppOpenState::None; }
  bool IsBannerShowing() const override { return false; }
  bool IsBannerRequestedShow() const override { return false; }
  bool IsRectangleShowing() const override { return false; }
  bool IsRectangleRequestedShow() const override { return false; }
  bool IsAppOpenAdShowOnForeground() const override { return false; }
  void SetIsAppOpenAdShowOnForeground(bool) override {}
  void Init(std::shared_ptr<kestrel::AppAdSettingsV2>, std::shared_ptr<kestrel::UmpController>,
            engine::GameObject* host, std::shared_ptr<kestrel::ILRDEvents> ilrd) override {
    // The host's name is part of the entry, so a host named "Ads" is recorded as "Init:Ads" and a
    // missing one as "Init:null".
    s_->calls.push_back(std::string("Init:") + (host ? host->name() : "null"));
    s_->ilrd = std::move(ilrd);
    s_->state = s_->state_after_init;
  }
  void Update() override {}
  void OpenAdInspector() override { throw kestrel::NotImplementedError("fake"); }
  bool Async_RequestReward(kestrel::RewardResultEventsPtr r) override {
    // Recorded before the accept check, so a refused request still counts as a call.
    s_->calls.push_back("RequestReward");
    if (!s_->accept) return false;
    s_->reward = std::move(r);
    return true;
  }
  bool CanRequestReward() override { return s_->can_request; }
  bool IsLoadedReward() override { return true; }
  std::optional<kestrel::AdReward> GetLoadedReward() override { return std::nullopt; }
  // Image interstitials are refused without an entry in calls, so a test cannot tell from the
  // record that one was requested.
  bool Async_RequestImageInterstitial(kestrel::InterstitialResultEventsPtr) override { return false; }
  bool CanRequestImageInterstitial() override { return false; }
  bool IsLoadedImageInterstitial() override { return false; }
  bool Async_RequestInterstitial(kestrel::InterstitialResultEventsPtr r) override {
    s_->calls.push_back("RequestInterstitial");
    if (!s_->accept) return false;
    s_->interstitial = std::move(r);
    return true;
  }
  bool CanRequestInterstitial() override { return s_->can_request; }
  bool IsLoadedInterstitial() override { return true; }
  bool IsLoadedBanner() override { return true; }
  void ShowBanner(std::optional<kestrel::AppAdPosition> p) override {
    s_->calls.push_back("ShowBanner");
    s_->banner_positions.push_back(p);
  }
  void HideBanner() override { s_->calls.push_back("HideBanner"); }
  bool IsLoadedRectangle() override { return true; }
  void ShowRectangle(std::optional<kestrel::PxRectanglePosition>) override { s_->calls.push_back("ShowRectangle"); }
  void HideRectangle() override { s_->calls.push_back("HideRectangle"); }
  engine::Vector2 GetRectangleSizeOnScreen() override { return {}; }
  void SetAppOpenAdResultEvents(kestrel::AppOpenAdResultEventsPtr) override {}
  void OnDestroy() override { s_->calls.push_back("OnDestroy"); }
  void OnApplicationFocus(bool f) override { s_->calls.push_back(f ? "Focus:1" : "Focus:0"); }
  void OnApplicationPause(bool p) override { s_->calls.push_back(p ? "Pause:1" : "Pause:0"); }
  void OnApplicationQuit() override { s_->calls.push_back("Quit"); }
  // The callback is dropped without being called, so a flow that waits for a form result does not
  // finish on this fake.
  void AsyncShowConsentForm(std::function<void(kestrel::UmpAsyncRunner::FormResult)>) override {}
  bool IsAvailableConsentForm() override { return true; }
  kestrel::UMPConsentStatus ConsentStatus() override { return s_->consent; }
  void ResetConsent() override { s_->calls.push_back("ResetConsent"); }

 private:
  std::shared_ptr<Shared> s_;
};

}  // namespace ads_test
