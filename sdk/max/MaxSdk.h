#pragma once
#include <string>
#include <vector>

#include "sdk/max/MaxTypes.h"

namespace sdk::max {

/// The ad SDK's static calls, on the current engine's MaxNetwork. Main thread only; nothing
/// answers at once: results arrive as callbacks (MaxSdk::Callbacks()) during a later frame.
class MaxSdk {
 public:
  static MaxCallbacks& Callbacks();

  /// Starts the SDK; OnSdkInitializedEvent follows. Later calls do nothing.
  static void InitializeSdk();
  static bool IsInitialized();
  static void SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& advertisingIdentifiers);

  static void LoadInterstitial(const std::string& adUnitIdentifier);
  static bool IsInterstitialReady(const std::string& adUnitIdentifier);
  static void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = "",
                               const std::string& customData = "");
  static void LoadRewardedAd(const std::string& adUnitIdentifier);
  static bool IsRewardedAdReady(const std::string& adUnitIdentifier);
  static void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = "",
                             const std::string& customData = "");

  static void CreateBanner(const std::string& adUnitIdentifier, BannerPosition bannerPosition);
  static void ShowBanner(const std::string& adUnitIdentifier);
  static void HideBanner(const std::string& adUnitIdentifier);
  static void DestroyBanner(const std::string& adUnitIdentifier);

  static void CreateMRec(const std::string& adUnitIdentifier, AdViewPosition mrecPosition);
  static void ShowMRec(const std::string& adUnitIdentifier);
  static void HideMRec(const std::string& adUnitIdentifier);
  static void DestroyMRec(const std::string& adUnitIdentifier);
  /// The MRec's frame in screen pixels; all zero when it does not exist.
  static LayoutRect GetMRecLayout(const std::string& adUnitIdentifier);
};

}  // namespace sdk::max
