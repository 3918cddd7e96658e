#pragma once
#include <memory>
#include <string>

#include "game/ads/max/IAppAppLovinAdAppOpen.h"

namespace kestrel {

/// The app-open unit of the MAX backend: a placeholder that reports Ready once it has an id but
/// never shows an ad, raises none of its events and calls nothing in the SDK.
class AppAppLovinAdAppOpen final : public IAppAppLovinAdAppOpen {
 public:
  eAppOpenState State() const override { return state_; }
  bool ShowOnForeground() const override { return show_on_foreground_; }
  void SetShowOnForeground(bool value) override { show_on_foreground_ = value; }
  bool OnShowedOtherAd() const { return on_showed_other_ad_; }
  bool Init() override;
  bool Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) override;
  bool ReLoad() override;
  bool Show() override;
  void Update() override {}
  void OnShowOtherAd() override { on_showed_other_ad_ = true; }
  void OnFailedToShowOtherAd() override { on_showed_other_ad_ = false; }
  void Dispose() override { state_ = eAppOpenState::Dispose; }
  void OnApplicationFocus(bool /*hasFocus*/) override {}

 private:
  eAppOpenState state_ = eAppOpenState::None;
  bool show_on_foreground_ = false;
  bool on_showed_other_ad_ = false;
  std::string _adUnitId;
  std::shared_ptr<AppAdAppOpenAdEvents> _adEvents;
};

}  // namespace kestrel
