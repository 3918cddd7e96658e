#pragma once
#include "game/ads/max/IAppAppLovinAdRectangle.h"
#include "game/ads/max/MaxViewUnit.h"

namespace kestrel {

/// A MAX medium rectangle ("MRec"), centred until a show gives a pixel position, which places
/// it at TopCenter or BottomCenter (AppLovinMaxAdPositionUtil). Main thread only.
class AppAppLovinAdRectangle final : public IAppAppLovinAdRectangle {
 public:
  AppAppLovinAdRectangle();

  eRectangleState State() const override { return _unit.state(); }
  bool IsShow() const override { return _unit.is_show(); }
  bool IsPreLoadTimeOut() const { return _unit.IsPreLoadTimeOut(); }
  sdk::max::AdViewPosition AdPosition() const { return _unit.position(); }
  bool Init() override { return _unit.Init(); }
  void SetUp(const std::string& adUnitId, std::shared_ptr<AppAdRectangleEvents> events) override {
    _unit.SetUp(adUnitId, std::move(events));
  }
  void Show(std::optional<PxRectanglePosition> adPosition) override;
  void Hide() override { _unit.Hide(); }
  void Update() override { _unit.Update(); }
  void Dispose() override { _unit.Dispose(); }
  engine::Vector2 GetSizeOnScreen() override;

 private:
  max_detail::MaxViewUnit<eRectangleState, AppAdRectangleEvents> _unit;
};

}  // namespace kestrel
