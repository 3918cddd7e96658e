#pragma once
#include <memory>
#include <string>

#include "game/ads/max/IAppAppLovinAdAppOpen.h"

namespace kestrel {

/// The app-open unit of the MAX backend: a placeholder that reports Ready once it has an id but
/// never shows an ad, raises none of its events and calls nothing in the SDK.
class AppAppLovinAdAppOpen final : public IAppAppLovinAdAppOpen {
 public:
  eAppOpenState State() const override { return State_; }
  bool ShowOnForeground() const override { return ShowOnForeground_; }
  void SetShowOnForeground(bool value) override { ShowOnForeground_ = value; }
  bool OnShowedOtherAd() const { return OnShowedOtherAd_; }
  bool Init() override;
  bool Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) override;
  bool ReLoad() override;
  bool Show() override;
  void Update() override {}
  void OnShowOtherAd() override { OnShowedOtherAd_ = true; }
  void OnFailedToShowOtherAd() override { OnShowedOtherAd_ = false; }
  void Dispose() override { State_ = eAppOpenState::Dispose; }
  void OnApplicationFocus(bool /*hasFocus*/) override {}

 private:
  eAppOpenState State_ = eAppOpenState::None;
  bool ShowOnForeground_ = false;
  bool OnShowedOtherAd_ = false;
  std::string _adUnitId;
  std::shared_ptr<AppAdAppOpenAdEvents> _adEvents;
};

}  // namespace kestrel
