#pragma once
#include "game/ads/max/IAppAppLovinAdBanner.h"
#include "game/ads/max/MaxViewUnit.h"

namespace kestrel {

/// A MAX banner, created bottom centre on its first show. Main thread only.
class AppAppLovinAdBanner final : public IAppAppLovinAdBanner {
 public:
  AppAppLovinAdBanner() : unit_(sdk::max::ViewKind::Banner, "Banner", sdk::max::BannerPosition::BottomCenter) {}

  eBannerState State() const override { return unit_.state(); }
  bool IsShow() const override { return unit_.is_show(); }
  bool IsPreLoadTimeOut() const { return unit_.IsPreLoadTimeOut(); }
  sdk::max::BannerPosition AdPosition() const { return unit_.position(); }
  bool Init() override { return unit_.Init(); }
  void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdBannerEvents> events) override {
    unit_.SetUp(adUnitId, std::move(events));
  }
  void Show(std::optional<sdk::max::BannerPosition> adPosition) override { unit_.Show(adPosition); }
  void Hide() override { unit_.Hide(); }
  void Update() override { unit_.Update(); }
  void Dispose() override { unit_.Dispose(); }

 private:
  max_detail::MaxViewUnit<eBannerState, AppAdBannerEvents> unit_;
};

}  // namespace kestrel
