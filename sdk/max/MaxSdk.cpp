#include "sdk/max/MaxSdk.h"

#include "sdk/max/MaxNetwork.h"

namespace sdk::max {

// By reference, so that a handler subscribed through it is added to the network's own events
// rather than to a copy.
MaxCallbacks& MaxSdk::Callbacks() { return MaxNetwork::Of().callbacks(); }
void MaxSdk::InitializeSdk() { MaxNetwork::Of().InitializeSdk(); }
bool MaxSdk::IsInitialized() { return MaxNetwork::Of().IsInitialized(); }
void MaxSdk::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& ids) {
  MaxNetwork::Of().SetTestDeviceAdvertisingIdentifiers(ids);
}

void MaxSdk::LoadInterstitial(const std::string& id) { MaxNetwork::Of().Load(FullScreenFormat::Interstitial, id); }
bool MaxSdk::IsInterstitialReady(const std::string& id) {
  return MaxNetwork::Of().IsReady(FullScreenFormat::Interstitial, id);
}
void MaxSdk::ShowInterstitial(const std::string& id, const std::string& placement, const std::string& customData) {
  MaxNetwork::Of().Show(FullScreenFormat::Interstitial, id, placement, customData);
}
void MaxSdk::LoadRewardedAd(const std::string& id) { MaxNetwork::Of().Load(FullScreenFormat::Rewarded, id); }
bool MaxSdk::IsRewardedAdReady(const std::string& id) {
  return MaxNetwork::Of().IsReady(FullScreenFormat::Rewarded, id);
}
void MaxSdk::ShowRewardedAd(const std::string& id, const std::string& placement, const std::string& customData) {
  MaxNetwork::Of().Show(FullScreenFormat::Rewarded, id, placement, customData);
}

void MaxSdk::CreateBanner(const std::string& id, BannerPosition p) {
  MaxNetwork::Of().CreateView(ViewKind::Banner, id, p);
}
void MaxSdk::ShowBanner(const std::string& id) { MaxNetwork::Of().ShowView(ViewKind::Banner, id); }
void MaxSdk::HideBanner(const std::string& id) { MaxNetwork::Of().HideView(ViewKind::Banner, id); }
void MaxSdk::DestroyBanner(const std::string& id) { MaxNetwork::Of().DestroyView(ViewKind::Banner, id); }

// AdViewPosition is an alias of BannerPosition, so the position goes to CreateView without
// conversion.
void MaxSdk::CreateMRec(const std::string& id, AdViewPosition p) { MaxNetwork::Of().CreateView(ViewKind::MRec, id, p); }
void MaxSdk::ShowMRec(const std::string& id) { MaxNetwork::Of().ShowView(ViewKind::MRec, id); }
void MaxSdk::HideMRec(const std::string& id) { MaxNetwork::Of().HideView(ViewKind::MRec, id); }
void MaxSdk::DestroyMRec(const std::string& id) { MaxNetwork::Of().DestroyView(ViewKind::MRec, id); }
LayoutRect MaxSdk::GetMRecLayout(const std::string& id) { return MaxNetwork::Of().GetViewLayout(ViewKind::MRec, id); }

}  // namespace sdk::max
