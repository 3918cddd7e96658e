#pragma once
#include <functional>
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/ads/AdEnums.h"
#include "game/ads/PxRectanglePosition.h"

namespace kestrel {

class DmyAdBanner;
class DmyAdRectangle;
class DmyAdInterstitial;
class DmyAdReward;
class DmyAdAppOpen;

/// The dummy ads: a persistent object built from the template "DmyAdController", with one view
/// per format. Its operations are static; each does nothing (or answers false / (0, 0)) while
/// there is no live controller. The shared callbacks are set by the dummy backend and reached
/// through small forwarding functions, so later reassignments take effect at once.
class DmyAdController : public engine::Behaviour {
 public:
  /// Builds the controller once per program run. A missing template is logged once and not retried.
  static void Initialize();
  static bool Initialized();
  /// The live controller, or null.
  static DmyAdController* Instance();

  static void ShowBanner(std::optional<AppAdPosition> position = std::nullopt);
  static void HideBanner();
  static bool IsBannerLoaded();
  static bool IsRectangleLoaded();
  static bool IsBannerShowing();
  static bool IsRectangleShowing();
  static void ShowRectangle(std::optional<PxRectanglePosition> position = std::nullopt);
  static void HideRectangle();
  static engine::Vector2 GetRectangleSizeOnScreen();
  static void ShowInterstitial();
  static void ShowReward();
  static void ShowAppOpenAd();

  // Shared callbacks, empty until set.
  static std::function<void()>& BannerOnClick();
  static std::function<void()>& RectangleOnClick();
  static std::function<void()>& InterstitialOnClick();
  static std::function<void()>& RewardOnClick();
  static std::function<void()>& AppOpenAdOnClick();
  /// The dummy interstitial was closed.
  static std::function<void()>& InterstitialRewarded();
  /// The dummy rewarded ad was closed with the reward.
  static std::function<void()>& RewardRewarded();
  static std::function<void()>& RewardSkip();
  /// The dummy app-open ad was closed.
  static std::function<void()>& AppOpenAdRewarded();
  static std::function<void()>& AppOpenAdOpened();

  DmyAdBanner* banner_view() const;
  DmyAdRectangle* rectangle_view() const;
  DmyAdInterstitial* interstitial_view() const;
  DmyAdReward* reward_view() const;
  DmyAdAppOpen* app_open_view() const;

  static constexpr const char* TEMPLATE_PATH = "DmyAdController";

  static void Describe(engine::TypeBuilder<DmyAdController>& b);

 private:
  engine::Ref<DmyAdRectangle> rectangle;
  engine::Ref<DmyAdBanner> banner;
  engine::Ref<DmyAdInterstitial> interstitial;
  engine::Ref<DmyAdReward> reward;
  engine::Ref<DmyAdAppOpen> appOpen;
};

}  // namespace kestrel
