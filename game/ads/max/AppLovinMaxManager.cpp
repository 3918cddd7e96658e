/*
 * Runs the MAX backend: it owns a unit for each supported ad format, starts the SDK and turns unit
 * events into the results callers wait for. Init wires the event records and starts the SDK, in
 * development after registering the device for test ads; OnSdkInitialized then sets the units up
 * and turns the state Ready. A full-screen request parks the caller's result record, and the
 * unit's outcome event fires it and loads the next ad. Update drives the units and retries
 * full-screen formats resting in a load error. OnDestroy ends the subscriptions and disposes the
 * units.
 */
#include "game/ads/max/AppLovinMaxManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/WeakOwner.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "game/ads/AdEventExecutor.h"
#include "game/ads/AppAdSettingsV2.h"
#include "game/ads/RetryTask.h"
#include "game/ads/max/AppAppLovinAdAppOpen.h"
#include "game/ads/max/AppAppLovinAdBanner.h"
#include "game/ads/max/AppAppLovinAdRectangle.h"
#include "game/ads/max/AppApplovinAdInterstitial.h"
#include "game/ads/max/AppApplovinAdReward.h"
#include "game/ads/max/AppLovinMaxAdPositionUtil.h"
#include "sdk/max/MaxCmpService.h"
#include "sdk/max/MaxSdk.h"

namespace kestrel {

namespace {
constexpr const char* NOT_READY = "AppLovinMax は先に初期化する必要があります。";
constexpr const char* NO_ADVERTISING_ID = "広告IDが取得できませんでした。";
// The engine's player class on the device, whose static field holds the running activity.
constexpr const char* PLAYER_CLASS = "com.tallorder.engine.Player";
constexpr const char* ADVERTISING_ID_CLIENT = "com.google.android.gms.ads.identifier.AdvertisingIdClient";

/// The advertising id through the Android bridge; any failure on the way gives "".
std::string ReadAndroidAdvertisingId() {
  engine::AndroidJavaObject activity = engine::AndroidJavaClass(PLAYER_CLASS).GetStatic("currentActivity");
  if (!activity.valid()) return "";
  std::string id;
  bool limited = false;
  // The limited flag is filled but not consulted; an id made only of zeros is caught later by
  // IsUsableAdvertisingId.
  if (!engine::AndroidJavaClass(ADVERTISING_ID_CLIENT).GetAdvertisingId(id, limited)) return "";
  return id;
}

/// Usable as a test-device id: not blank, and not made only of zeros and hyphens (the id a device
/// reports when the user has opted out).
bool IsUsableAdvertisingId(const std::string& id) {
  if (max_detail::IsBlank(id)) return false;
  // One other character is enough: 0000-0000 is refused, 0000-000a passes.
  return std::any_of(id.begin(), id.end(), [](char c) { return c != '0' && c != '-'; });
}
}  // namespace

// The units exist from construction on, so Update and the state checks can use them before Init.
// The two full-screen units each own a retry task, keeping their retries apart.
AppLovinMaxManager::AppLovinMaxManager()
    : _appAdBanner(std::make_unique<AppAppLovinAdBanner>()),
      _appAdRectangle(std::make_unique<AppAppLovinAdRectangle>()),
      _appAdInterstitial(std::make_unique<AppApplovinAdInterstitial>(std::make_unique<RetryTask>())),
      _appAdReward(std::make_unique<AppApplovinAdReward>(std::make_unique<RetryTask>())),
      _appAdAppOpenAd(std::make_unique<AppAppLovinAdAppOpen>()) {}

AppLovinMaxManager::~AppLovinMaxManager() = default;

void AppLovinMaxManager::Init(std::shared_ptr<AppAdSettingsV2> appAdSettings,
                              std::shared_ptr<UmpController> umpController,
                              engine::GameObject* /*host: the backend needs no scene object*/,
                              std::shared_ptr<ILRDEvents> ilrdEvents) {
  _settings = std::move(appAdSettings);
  _umpController = std::move(umpController);
  _ILRDEvents = std::move(ilrdEvents);
  // Stays so until OnSdkInitialized, and requests are refused meanwhile. The records below must
  // exist before the SDK starts, as that method hands them to the units.
  _state = SDKStatus::Initializing;

  // Queued raisings of these records may outlive the manager; its listeners then do nothing.
  engine::WeakOwner life = _life;
  _appAdRewardEvents = std::make_shared<AppAdRewardEvents>();
  _appAdRewardEvents->OnShowFailed += [this, life](const std::string& m) {
    if (life.alive()) OnRewardShowFailed(m);
  };
  _appAdRewardEvents->OnRewarded += [this, life] {
    if (life.alive()) OnRewardRewarded();
  };
  _appAdRewardEvents->OnSkipped += [this, life] {
    if (life.alive()) OnRewardSkipped();
  };

  _appAdInterstitialEvents = std::make_shared<AppAdInterstitialEvents>();
  _appAdInterstitialEvents->OnRewarded += [this, life] {
    if (life.alive()) OnInterstitialClosed();
  };
  _appAdInterstitialEvents->OnShowFailed += [this, life](const std::string& m) {
    if (life.alive()) OnInterstitialShowFailed(m);
  };

  _appAdBannerEvents = std::make_shared<AppAdBannerEvents>();
  // A banner that opens its content counts as another ad on screen for the app-open unit, as does
  // a rectangle.
  _appAdBannerEvents->OnAdContentOpenedNoSafe = [this, life] {
    if (life.alive()) OnShowOtherAd();
  };
  _appAdRectangleEvents = std::make_shared<AppAdRectangleEvents>();
  _appAdRectangleEvents->OnAdContentOpenedNoSafe = [this, life] {
    if (life.alive()) OnShowOtherAd();
  };

  // The app-open unit of this backend never raises these; they are wired for the shape every
  // backend shares.
  _appAdAppOpenAdAdEvents = std::make_shared<AppAdAppOpenAdEvents>();
  _appAdAppOpenAdAdEvents->OnLoadFailed += [this, life](const std::string&) {
    if (!life.alive()) return;
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnFail.Invoke();
  };
  _appAdAppOpenAdAdEvents->OnShow += [this, life] {
    if (!life.alive()) return;
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnShow.Invoke();
  };
  _appAdAppOpenAdAdEvents->OnRewarded += [this, life] {
    if (!life.alive()) return;
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnRewarded.Invoke();
    _appAdAppOpenAd->ReLoad();
  };
  _appAdAppOpenAdAdEvents->OnShowFailed += [this, life](const std::string&) {
    if (!life.alive()) return;
    if (_appOpenAdResultEvents) _appOpenAdResultEvents->OnFail.Invoke();
    _appAdAppOpenAd->ReLoad();
  };

  _initializedSubscription.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.OnSdkInitializedEvent; },
      [this, life](const sdk::max::SdkConfiguration&) {
        // The SDK may call from anywhere; the work runs on the executor.
        AdEventExecutor::ExecuteInUpdate(life.Bind([this] { OnSdkInitialized(); }), 0);
      });

  // Null settings count as development, so the direct start needs an explicit release mode.
  if (_settings && _settings->IsReleaseMode()) {
    sdk::max::MaxSdk::InitializeSdk();
  } else {
    DevelopmentStart();
  }
}

// Gets the advertising id by the platform's own route, at once on Android and in a later executor
// run on iPhone, and leaves the SDK start to StartWithAdvertisingId.
void AppLovinMaxManager::DevelopmentStart() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: StartWithAdvertisingId(ReadAndroidAdvertisingId()); return;
    case engine::RuntimePlatform::IPhonePlayer: {
      // The platform answers the identifier request later; the simulated device answers in the
      // next executor run from the bridge's settings.
      engine::WeakOwner life = _life;
      AdEventExecutor::ExecuteInUpdate(life.Bind([this] {
        // Settings are read when the answer runs, not when it is asked for. Failure and limited
        // tracking both become an empty id, which StartWithAdvertisingId turns down.
        const engine::AndroidBridge::Settings& s = engine::CurrentAndroidBridge().settings;
        const bool tracking_enabled = !s.advertising_id_fails && !s.limit_ad_tracking;
        StartWithAdvertisingId(tracking_enabled ? s.advertising_id : std::string());
      }),
                                       0);
      return;
    }
    default: return;  // no advertising id here: the SDK is not started and State stays Initializing
  }
}

void AppLovinMaxManager::StartWithAdvertisingId(const std::string& advertisingId) {
  // Without a usable id the app is told to quit and the SDK is not started, so a development run
  // does not go on with the device unregistered for test ads.
  if (!IsUsableAdvertisingId(advertisingId)) {
    engine::Log::Error(NO_ADVERTISING_ID);
    engine::Application::Quit(0);
    return;
  }
  engine::Log::Info("Advertising ID: " + advertisingId);
  // Must precede InitializeSdk, because the SDK takes test devices into account as it starts.
  sdk::max::MaxSdk::SetTestDeviceAdvertisingIdentifiers({advertisingId});
  sdk::max::MaxSdk::InitializeSdk();
}

void AppLovinMaxManager::OnSdkInitialized() {
  _initializedSubscription.RemoveAll();
  // Hooked before the units are given their ids, so no revenue event of theirs comes too early.
  HookRevenue();

  // A failed Init is logged and the other formats carry on; the state still ends up Ready.
  if (!_appAdBanner->Init()) engine::Log::Error("バナーの初期化に失敗しました。");
  if (!_appAdRectangle->Init()) engine::Log::Error("レクタングルの初期化に失敗しました。");
  if (!_appAdReward->Init()) engine::Log::Error("動画広告の初期化に失敗しました。");
  if (!_appAdInterstitial->Init()) engine::Log::Error("インステの初期化に失敗しました。");
  if (!_appAdAppOpenAd->Init()) engine::Log::Error("AppOpenAdの初期化に失敗しました。");

  AdSettingPtr setting = _settings ? _settings->CurrentSetting() : nullptr;
  // With no current setting every lookup gives null, so each format passed to use below logs its
  // reason and stays unused while the SDK itself runs.
  auto find = [&](AD_TYPE t) -> const UnitSetting* { return setting ? setting->UnitSettings.Find(t) : nullptr; };
  // Each usable unit setting hands its id on; otherwise one info line says why the format is off.
  auto use = [&](AD_TYPE t, const char* missing, const char* blank, auto&& apply) {
    const UnitSetting* u = find(t);
    if (!u)
      engine::Log::Info(missing);
    else if (max_detail::IsBlank(u->id))
      engine::Log::Info(blank);
    else
      apply(u->id);
  };
  use(AD_TYPE::Banner, "バナー設定が見つからないためバナーを使用できません。",
      "バナーIDが設定されていないためバナーを使用できません。",
      [&](const std::string& id) { _appAdBanner->SetUp(id, _appAdBannerEvents); });
  use(AD_TYPE::Rectangle, "レクタングル設定が見つからないためレクタングルを使用できません。",
      "レクタングルIDが設定されていないためレクタングルを使用できません。",
      [&](const std::string& id) { _appAdRectangle->SetUp(id, _appAdRectangleEvents); });
  // Full-screen ads begin loading here, ahead of any request, while the banner and rectangle above
  // are only set up and wait for a show.
  use(AD_TYPE::Reword, "リワード設定が見つからないためリワードを使用できません。",
      "リワードIDが設定されていないためリワードを使用できません。",
      [&](const std::string& id) { _appAdReward->Load(id, _appAdRewardEvents); });
  use(AD_TYPE::Interstitial, "インステ設定が見つからないためインステを使用できません。",
      "インステIDが見つからないためインステを使用できません。",
      [&](const std::string& id) { _appAdInterstitial->Load(id, _appAdInterstitialEvents); });
  if (find(AD_TYPE::ImageInterstitial)) engine::Log::Warning("AppLovinMaxでは静止画インステを使用できません。");
  use(AD_TYPE::AppOpenAd, "AppOpenAd設定が見つからないためAppOpenAdを使用できません。",
      "AppOpenAdIDが設定されていないためAppOpenAdを使用できません。",
      [&](const std::string& id) { _appAdAppOpenAd->Load(id, _appAdAppOpenAdAdEvents); });

  // Set last, so that no request gets through to a unit that is not set up yet.
  _state = SDKStatus::Ready;
}

// The _isImpressionDataReady flag pairs this with UnhookRevenue and prevents a double
// subscription, which would report each payment twice. The handler holds a bare this, so the
// subscriptions must not outlive the manager.
void AppLovinMaxManager::HookRevenue() {
  if (_isImpressionDataReady) return;
  auto handler = [this](const std::string& id, const sdk::max::AdInfoPtr& info) { OnAdRevenuePaidEvent(id, info); };
  auto& s = _revenueSubscriptions;
  s.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.Interstitial.OnAdRevenuePaidEvent; }, handler);
  s.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.Rewarded.OnAdRevenuePaidEvent; }, handler);
  s.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.Banner.OnAdRevenuePaidEvent; }, handler);
  s.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.MRec.OnAdRevenuePaidEvent; }, handler);
  s.Add(
      [](sdk::max::MaxCallbacks & c) -> auto& { return c.AppOpen.OnAdRevenuePaidEvent; }, handler);
  _isImpressionDataReady = true;
}

void AppLovinMaxManager::UnhookRevenue() {
  if (!_isImpressionDataReady) return;
  _revenueSubscriptions.RemoveAll();
  _isImpressionDataReady = false;
}

void AppLovinMaxManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::max::AdInfoPtr& adInfo) {
  if (!_ILRDEvents) return;
  if (!adInfo) {
    // A paid event without details is still passed on, as a null record.
    ILRDEventsHelper::OnRewardSafe(_ILRDEvents, nullptr);
    return;
  }
  auto record = std::make_shared<ILRDData>();
  record->platform = "AppLovinMax";
  record->adSource = adInfo->NetworkName;
  record->adUnitName = adUnitId;
  record->adFormat = adInfo->AdFormat;
  record->currency = "USD";
  // MAX reports revenue in US dollars, hence the fixed currency.
  record->value = adInfo->Revenue;
  ILRDEventsHelper::OnRewardSafe(_ILRDEvents, std::move(record));
}

void AppLovinMaxManager::Update() {
  _appAdBanner->Update();
  _appAdRectangle->Update();
  _appAdReward->Update();
  _appAdInterstitial->Update();
  _appAdAppOpenAd->Update();

  // Unscaled time keeps the recovery running when the game is paused through its time scale.
  const double dt = engine::Time::unscaled_delta_time();
  // Sums the time a format rests in LoadError and reloads at the limit. Leaving the state clears
  // the sum: 20 seconds of rest, a successful load and another 20 seconds count as 20, not 40.
  // Clearing it before the reload also gives the new attempt a full wait if it fails.
  auto recover = [dt](bool resting, double& rested, auto&& reload) {
    if (!resting) {
      rested = 0.0;
      return;
    }
    rested += dt;
    if (rested >= LOAD_ERROR_RECOVERY_SEC) {
      rested = 0.0;
      reload();
    }
  };
  recover(_appAdReward->State() == eRewardState::LoadError, _rewardLoadErrorS, [this] { _appAdReward->ReLoad(); });
  recover(_appAdInterstitial->State() == eInterstitialState::LoadError, _interstitialLoadErrorS,
          [this] { _appAdInterstitial->ReLoad(); });
}

void AppLovinMaxManager::OpenAdInspector() { throw NotImplementedError("AppLovinMaxManager::OpenAdInspector"); }

bool AppLovinMaxManager::CanRequestReward() { return _state == SDKStatus::Ready && _appAdReward->CanShow(); }
bool AppLovinMaxManager::CanRequestInterstitial() {
  return _state == SDKStatus::Ready && _appAdInterstitial->CanShow();
}

bool AppLovinMaxManager::Async_RequestReward(RewardResultEventsPtr rewardResultEvents) {
  if (_state != SDKStatus::Ready || !CanRequestReward()) return false;
  _rewardResultEvents = std::move(rewardResultEvents);
  _appAdAppOpenAd->OnShowOtherAd();
  if (_appAdReward->Show()) return true;
  // Takes back the mark set just above, as no other ad came up after all.
  _appAdAppOpenAd->OnFailedToShowOtherAd();
  return false;
}

bool AppLovinMaxManager::Async_RequestImageInterstitial(InterstitialResultEventsPtr /*interstitialResultEvents*/) {
  throw NotImplementedError("AppLovinMaxManager::Async_RequestImageInterstitial");
}

bool AppLovinMaxManager::Async_RequestInterstitial(InterstitialResultEventsPtr interstitialResultEvents) {
  if (_state != SDKStatus::Ready || !CanRequestInterstitial()) return false;
  _interstitialResultEvents = std::move(interstitialResultEvents);
  _appAdAppOpenAd->OnShowOtherAd();
  if (_appAdInterstitial->Show()) return true;
  _appAdAppOpenAd->OnFailedToShowOtherAd();
  return false;
}

// Guards the banner and rectangle calls: one made too early is logged and dropped, not kept for
// later, so the caller must repeat it.
bool AppLovinMaxManager::RequireReady() const {
  if (_state == SDKStatus::Ready) return true;
  engine::Log::Error(NOT_READY);
  return false;
}

void AppLovinMaxManager::ShowBanner(std::optional<AppAdPosition> adPosition) {
  if (!RequireReady()) return;
  // An absent position stays empty for the banner unit to resolve; a value outside the enum throws
  // before the unit is touched.
  _appAdBanner->Show(AppLovinMaxAdPositionUtil::BannerAppAdPositionToAppLovinBannerPosition(adPosition));
}

void AppLovinMaxManager::HideBanner() {
  if (!RequireReady()) return;
  _appAdBanner->Hide();
}

void AppLovinMaxManager::ShowRectangle(std::optional<PxRectanglePosition> rectanglePosition) {
  if (!RequireReady()) return;
  _appAdRectangle->Show(rectanglePosition);
}

void AppLovinMaxManager::HideRectangle() {
  if (!RequireReady()) return;
  _appAdRectangle->Hide();
}

void AppLovinMaxManager::SetAppOpenAdResultEvents(AppOpenAdResultEventsPtr events) {
  engine::Log::Warning("AppLovinMax は AppOpenAd に対応していません。");
  _appOpenAdResultEvents = std::move(events);
}

void AppLovinMaxManager::OnDestroy() {
  // The SDK subscriptions end before the units do, so events raised during the disposal no longer
  // reach the manager's revenue and start-up handlers.
  UnhookRevenue();
  _initializedSubscription.RemoveAll();
  _appAdBanner->Dispose();
  _appAdRectangle->Dispose();
  _appAdReward->Dispose();
  _appAdInterstitial->Dispose();
  _appAdAppOpenAd->Dispose();
}

void AppLovinMaxManager::AsyncShowConsentForm(std::function<void(UmpAsyncRunner::FormResult)> callback) {
  engine::WeakOwner life = _life;
  sdk::max::MaxCmpService::ShowCmpForExistingUser(
      [callback = std::move(callback), life](const std::optional<sdk::max::CmpError>& error) {
        // A form closed after the manager is gone reports to no one; otherwise an error gives
        // ShowError and anything else Close.
        if (!life.alive() || !callback) return;
        callback(error ? UmpAsyncRunner::FormResult::ShowError : UmpAsyncRunner::FormResult::Close);
      });
}

bool AppLovinMaxManager::IsAvailableConsentForm() { return sdk::max::MaxCmpService::HasSupportedCmp(); }

UMPConsentStatus AppLovinMaxManager::ConsentStatus() {
  // Rests on whether a supported consent platform is present; the user's own choice is not read
  // here.
  return sdk::max::MaxCmpService::HasSupportedCmp() ? UMPConsentStatus::Obtained : UMPConsentStatus::NotRequired;
}

void AppLovinMaxManager::OnShowOtherAd() { _appAdAppOpenAd->OnShowOtherAd(); }

void AppLovinMaxManager::OnRewardShowFailed(const std::string& /*message*/) {
  // The record leaves the member before its callback runs, so one request gets one outcome and a
  // request made inside the callback keeps its own new record. ReLoad follows whatever the
  // outcome, to have an ad ready for the next show. The other outcome handlers below work the same
  // way.
  RewardResultEventsPtr r = std::move(_rewardResultEvents);
  _rewardResultEvents = nullptr;
  if (r) r->OnFail.Invoke();
  _appAdReward->ReLoad();
}

void AppLovinMaxManager::OnRewardRewarded() {
  RewardResultEventsPtr r = std::move(_rewardResultEvents);
  _rewardResultEvents = nullptr;
  if (r) r->OnRewarded.Invoke();
  _appAdReward->ReLoad();
}

void AppLovinMaxManager::OnRewardSkipped() {
  RewardResultEventsPtr r = std::move(_rewardResultEvents);
  _rewardResultEvents = nullptr;
  if (r) r->OnSkipped.Invoke();
  _appAdReward->ReLoad();
}

void AppLovinMaxManager::OnInterstitialClosed() {
  InterstitialResultEventsPtr r = std::move(_interstitialResultEvents);
  _interstitialResultEvents = nullptr;
  // An interstitial has nothing to earn, so its plain close is reported through OnRewarded.
  if (r) r->OnRewarded.Invoke();
  _appAdInterstitial->ReLoad();
}

void AppLovinMaxManager::OnInterstitialShowFailed(const std::string& /*message*/) {
  InterstitialResultEventsPtr r = std::move(_interstitialResultEvents);
  _interstitialResultEvents = nullptr;
  if (r) r->OnFail.Invoke();
  _appAdInterstitial->ReLoad();
}

}  // namespace kestrel
