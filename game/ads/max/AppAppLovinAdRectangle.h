#pragma once
#include "game/ads/max/IAppAppLovinAdRectangle.h"
#include "game/ads/max/MaxViewUnit.h"

namespace kestrel {

/// A MAX medium rectangle ("MRec"), centred until a show gives a pixel position, which places
/// it at TopCenter or BottomCenter (AppLovinMaxAdPositionUtil). Main thread only.
class AppAppLovinAdRectangle final : public IAppAppLovinAdRectangle {
 public:
  AppAppLovinAdRectangle();

  eRectangleState State() const override { return unit_.state(); }
  bool IsShow() const override { return unit_.is_show(); }
  bool IsPreLoadTimeOut() const { return unit_.IsPreLoadTimeOut(); }
  sdk::max::AdViewPosition AdPosition() const { return unit_.position(); }
  bool Init() override { return unit_.Init(); }
  void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdRectangleEvents> events) override {
    unit_.SetUp(adUnitId, std::move(events));
  }
  void Show(std::optional<PxRectanglePosition> adPosition) override;
  void Hide() override { unit_.Hide(); }
  void Update() override { unit_.Update(); }
  void Dispose() override { unit_.Dispose(); }
  engine::Vector2 GetSizeOnScreen() override;

 private:
  max_detail::MaxViewUnit<eRectangleState, AppAdRectangleEvents> unit_;
};

}  // namespace kestrel
