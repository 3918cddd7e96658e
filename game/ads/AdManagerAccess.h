#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "game/ads/AdEnums.h"
#include "game/ads/AdResultEvents.h"
#include "game/ads/AdTask.h"
#include "game/ads/PxRectanglePosition.h"
#include "game/ads/UMPConsentStatus.h"
#include "game/ads/UmpAsyncRunner.h"

namespace kestrel {
class AppAdManagerV2;
}

namespace game {

/// The game's one door to advertising. Every operation is static, runs on the main thread and is
/// safe without a manager (not yet created, or destroyed): it then does nothing or reports that
/// the request is not possible. Its state belongs to the program run (the current engine).
///
/// Requests answer at once whether they were accepted; an accepted request later fires exactly one
/// of the caller's events. The working flags say whether a full-screen ad asked for through the
/// facade is still under way; while one is set, the matching readiness answers false.
class AdManagerAccess {
 public:
  // Placements only document the call site; they change nothing.
  enum class RewardPlacement : std::int32_t { Revive = 0, Test = 9999 };
  enum class InterstitialPlacement : std::int32_t { Game = 0, GameClear = 1, GameOver = 2, GameUndo = 3 };
  enum class SimpleAdResult : std::int32_t { Success = 0, Fail = 1, Skip = 2 };

  /// The manager if alive (its object exists and neither it nor the object is being destroyed).
  static kestrel::AppAdManagerV2* Instance();
  static void SetInstance(kestrel::AppAdManagerV2* manager);

  /// When set, reward and interstitial requests succeed at once without an ad and banner and
  /// rectangle show requests are ignored. Nothing in the program sets it.
  static bool DebugAutoSkipAd();
  static void SetDebugAutoSkipAd(bool skip);

  static bool IsRewardAdWorking();
  static void SetIsRewardAdWorking(bool working);
  static bool IsInterstitialAdWorking();
  static void SetIsInterstitialAdWorking(bool working);
  static bool IsFullScreenAdWorking() { return IsRewardAdWorking() || IsInterstitialAdWorking(); }

  /// Instance if alive, else Create().
  static kestrel::AppAdManagerV2* GetOrCreate();
  /// Finds or creates the persistent object "Ad" and its manager, stores it and resets both
  /// working flags. Does not initialise the manager.
  static kestrel::AppAdManagerV2* Create();
  static void Clear() {}

  static bool SetActiveBanner(bool active, std::optional<kestrel::AppAdPosition> adPosition = std::nullopt);
  static bool SetActiveRectangle(bool active, std::optional<kestrel::PxRectanglePosition> position = std::nullopt);
  static void ShowBanner(std::optional<kestrel::AppAdPosition> adPosition = std::nullopt);
  static void HideBanner();
  static void ShowRectangle(std::optional<kestrel::PxRectanglePosition> position = std::nullopt);
  static void HideRectangle();

  /// Reads the manager's states, not the backend's loaded flags.
  static bool IsRewardAdReady();
  static bool IsInterstitialAdReady();

  /// True: exactly one of `callback`'s events fires later. Without a record the request is refused
  /// (false, an error naming the call in the log). The caller's record never reaches the manager.
  static bool ShowReward(RewardPlacement placement, const kestrel::RewardResultEventsPtr& callback);
  /// As ShowReward; when the request cannot be placed, the callback's OnFail fires inside the call.
  static void ShowRewardSimple(RewardPlacement placement, const kestrel::RewardResultEventsPtr& callback);
  /// Completes with Success, Skip or Fail; it cannot be cancelled.
  static kestrel::AdTask<SimpleAdResult> ShowRewardSimpleAsync(RewardPlacement placement);
  static bool ShowInterstitial(InterstitialPlacement placement, const kestrel::InterstitialResultEventsPtr& callback);
  static void ShowInterstitialSimple(InterstitialPlacement placement,
                                     const kestrel::InterstitialResultEventsPtr& callback);
  /// Completes with Success or Fail, or ends cancelled when `token` is cancelled first; the ad
  /// itself goes on and clears its working flag when its own outcome arrives.
  static kestrel::AdTask<SimpleAdResult> ShowInterstitialSimpleAsync(InterstitialPlacement placement,
                                                                     kestrel::CancellationToken token = {});

  /// Without a manager the callback is never called.
  static void Async_ShowConsentForm(std::function<void(kestrel::UmpAsyncRunner::FormResult)> callback);
  static bool IsAvailableConsentForm();
  static kestrel::UMPConsentStatus GetConsentStatus();
  static void ResetConsent();
};

}  // namespace game
