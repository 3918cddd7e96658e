#pragma once
#include <memory>
#include <string>

#include "game/ads/max/IAppAppLovinAdAppOpen.h"

namespace kestrel {

/// The app-open unit of the MAX backend: a placeholder that reports Ready once it has an id but
/// never shows an ad, raises none of its events and calls nothing in the SDK.
class AppAppLovinAdAppOpen final : public IAppAppLovinAdAppOpen {
 public:
  eAppOpenState State() const override { return _state; }
  bool ShowOnForeground() const override { return _showOnForeground; }
  void SetShowOnForeground(bool value) override { _showOnForeground = value; }
  bool OnShowedOtherAd() const { return _onShowedOtherAd; }
  bool Init() override;
  bool Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) override;
  bool ReLoad() override;
  bool Show() override;
  void Update() override {}
  void OnShowOtherAd() override { _onShowedOtherAd = true; }
  void OnFailedToShowOtherAd() override { _onShowedOtherAd = false; }
  void Dispose() override { _state = eAppOpenState::Dispose; }
  void OnApplicationFocus(bool /*hasFocus*/) override {}

 private:
  eAppOpenState _state = eAppOpenState::None;
  bool _showOnForeground = false;
  bool _onShowedOtherAd = false;
  std::string _adUnitId;
  std::shared_ptr<AppAdAppOpenAdEvents> _adEvents;
};

}  // namespace kestrel
