/*
 * Implements the ad interface on top of DmyAdController, whose static functions show the views and
 * whose static callback slots report the buttons. A full-screen request stores the caller's result
 * record, points the slot at a handler for it and then shows the view; the press later fires the
 * record. Init must come first, since full-screen requests are refused until the state is Ready.
 * Handlers are bound to _life, so a slot that outlasts this object does not reach into it. Consent
 * calls go to the controller from Init, with fallbacks when there is none.
 */
#include "game/ads/dummy/DmyAdsSDK.h"

#include "engine/core/WeakOwner.h"
#include "game/ads/UmpController.h"
#include "game/ads/dummy/DmyAdController.h"
#include "game/ads/dummy/DmyAdViews.h"

namespace kestrel {

DmyAdsSDK::DmyAdsSDK() = default;
DmyAdsSDK::~DmyAdsSDK() = default;

bool DmyAdsSDK::IsBannerShowing() const { return DmyAdController::IsBannerShowing(); }
// No loading phase separates a request from a show here, so both questions have the same answer.
bool DmyAdsSDK::IsBannerRequestedShow() const { return DmyAdController::IsBannerShowing(); }
bool DmyAdsSDK::IsRectangleShowing() const { return DmyAdController::IsRectangleShowing(); }
bool DmyAdsSDK::IsRectangleRequestedShow() const { return DmyAdController::IsRectangleShowing(); }

void DmyAdsSDK::Init(std::shared_ptr<AppAdSettingsV2> /*appAdSettings*/, std::shared_ptr<UmpController> umpController,
                     engine::GameObject* /*host*/, std::shared_ptr<ILRDEvents> ilrdEvents) {
  _umpController = std::move(umpController);
  _ILRDEvents = std::move(ilrdEvents);
  // The controller is initialized before the state turns Ready. Ready alone does not prove that
  // the views exist, which is why CanShowFullScreen also tests Instance.
  DmyAdController::Initialize();
  _state = SDKStatus::Ready;
}

void DmyAdsSDK::OpenAdInspector() { throw NotImplementedError("DmyAdsSDK.OpenAdInspector is not implemented."); }

bool DmyAdsSDK::CanShowFullScreen() const {
  return _state == SDKStatus::Ready && DmyAdController::Instance() != nullptr;
}

bool DmyAdsSDK::Async_RequestReward(RewardResultEventsPtr rewardResultEvents) {
  DmyAdController* c = DmyAdController::Instance();
  // CanShowFullScreen has to run first: it rules out a null instance before c is dereferenced.
  if (!CanShowFullScreen() || !c->reward_view()) return false;
  _rewardResultEvents = std::move(rewardResultEvents);
  // Each outcome takes the current record and drops it, so one request fires one event.
  DmyAdController::RewardRewarded() = engine::WeakOwner(_life).Bind([this] {
    // Emptying the member before Invoke lets the callback make a new request without its record
    // being cleared afterwards.
    if (auto r = std::exchange(_rewardResultEvents, nullptr)) r->OnRewarded.Invoke();
  });
  DmyAdController::RewardSkip() = engine::WeakOwner(_life).Bind([this] {
    if (auto r = std::exchange(_rewardResultEvents, nullptr)) r->OnSkipped.Invoke();
  });
  DmyAdController::ShowReward();
  return true;
}

bool DmyAdsSDK::Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) {
  DmyAdController* c = DmyAdController::Instance();
  if (!CanShowFullScreen() || !c->interstitial_view()) return false;
  _interstitialResultEvents = std::move(interstitialResultEvents);
  DmyAdController::InterstitialRewarded() = engine::WeakOwner(_life).Bind([this] {
    if (auto r = std::exchange(_interstitialResultEvents, nullptr)) r->OnRewarded.Invoke();
  });
  DmyAdController::ShowInterstitial();
  return true;
}

bool DmyAdsSDK::Async_RequestImageInterstitial(InterstitialResultEventsPtr interstitialResultEvents) {
  DmyAdController* c = DmyAdController::Instance();
  if (!CanShowFullScreen() || !c->interstitial_view()) return false;
  // Shares the interstitial view and its callback: the latest interstitial-type request wins.
  _imageInterstitialResultEvents = std::move(interstitialResultEvents);
  // Assigning replaces the handler a plain interstitial request left in this slot: if a plain
  // request is followed by an image one before any press, the press fires the image record alone.
  DmyAdController::InterstitialRewarded() = engine::WeakOwner(_life).Bind([this] {
    if (auto r = std::exchange(_imageInterstitialResultEvents, nullptr)) r->OnRewarded.Invoke();
  });
  DmyAdController::ShowInterstitial();
  return true;
}

bool DmyAdsSDK::IsLoadedBanner() { return DmyAdController::Instance() != nullptr; }
void DmyAdsSDK::ShowBanner(std::optional<AppAdPosition> adPosition) { DmyAdController::ShowBanner(adPosition); }
void DmyAdsSDK::HideBanner() { DmyAdController::HideBanner(); }
bool DmyAdsSDK::IsLoadedRectangle() { return DmyAdController::Instance() != nullptr; }
void DmyAdsSDK::ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition) {
  DmyAdController::ShowRectangle(rectanglePosition);
}
void DmyAdsSDK::HideRectangle() { DmyAdController::HideRectangle(); }
engine::Vector2 DmyAdsSDK::GetRectangleSizeOnScreen() { return DmyAdController::GetRectangleSizeOnScreen(); }

void DmyAdsSDK::SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) {
  _appOpenAdResultEvents = std::move(events);
  // The record is read at the press and kept, not consumed, so it serves repeated shows and can be
  // replaced by a later call or cleared with null.
  DmyAdController::AppOpenAdRewarded() = engine::WeakOwner(_life).Bind([this] {
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnRewarded.Invoke();
  });
  DmyAdController::AppOpenAdOpened() = engine::WeakOwner(_life).Bind([this] {
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnShow.Invoke();
  });
}

void DmyAdsSDK::OnApplicationFocus(bool hasFocus) {
  if (hasFocus && _isAppOpenAdShowOnForeground) DmyAdController::ShowAppOpenAd();
}

void DmyAdsSDK::OnApplicationQuit() {
  if (_umpController) _umpController->OnApplicationQuit();
}

void DmyAdsSDK::ShowAppOpenAd() { DmyAdController::ShowAppOpenAd(); }

void DmyAdsSDK::AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) {
  // Without a controller the callback is dropped uncalled.
  if (_umpController) _umpController->AsyncShowConsentForm(std::move(callback));
}

bool DmyAdsSDK::IsAvailableConsentForm() { return _umpController && _umpController->IsAvailableConsentForm(); }

UMPConsentStatus DmyAdsSDK::ConsentStatus() {
  return _umpController ? _umpController->ConsentStatus() : UMPConsentStatus::Unknown;
}

void DmyAdsSDK::ResetConsent() {
  if (_umpController) _umpController->ResetConsent();
}

}  // namespace kestrel
