/*
 * Adapts the banner interface to a MaxViewUnit, which holds the state and does the work shared
 * with the rectangle view; this class supplies the view kind, name, starting position and event
 * type. The manager calls Init, then SetUp with the unit id, then Show or Hide, and passes on its
 * Update.
 */
#pragma once
#include "game/ads/max/IAppAppLovinAdBanner.h"
#include "game/ads/max/MaxViewUnit.h"

namespace kestrel {

/// A MAX banner, created bottom centre on its first show. Main thread only.
class AppAppLovinAdBanner final : public IAppAppLovinAdBanner {
 public:
  AppAppLovinAdBanner() : _unit(sdk::max::ViewKind::Banner, "Banner", sdk::max::BannerPosition::BottomCenter) {}

  eBannerState State() const override { return _unit.state(); }
  bool IsShow() const override { return _unit.is_show(); }
  bool IsPreLoadTimeOut() const { return _unit.IsPreLoadTimeOut(); }
  sdk::max::BannerPosition AdPosition() const { return _unit.position(); }
  bool Init() override { return _unit.Init(); }
  void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdBannerEvents> events) override {
    _unit.SetUp(adUnitId, std::move(events));
  }
  void Show(std::optional<sdk::max::BannerPosition> adPosition) override { _unit.Show(adPosition); }
  void Hide() override { _unit.Hide(); }
  void Update() override { _unit.Update(); }
  void Dispose() override { _unit.Dispose(); }

 private:
  max_detail::MaxViewUnit<eBannerState, AppAdBannerEvents> _unit;
};

}  // namespace kestrel
