#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Vector2.h"
#include "game/ads/AdEnums.h"
#include "game/ads/PxRectanglePosition.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/dummy/DmyAdBase.h"

namespace kestrel {

// The five dummy views. Small subclasses of one base; kept together.

/// Banner: a top part and a bottom part, each with a click button.
class DmyAdBanner : public DmyAdBase {
 public:
  void AutoInit() override;
  /// Top shows only the top part, Bottom only the bottom part, any other position neither;
  /// without a position the parts stay as they are.
  void SetPosition(std::optional<AppAdPosition> position);

  engine::GameObject* top_banner_object() const { return topBanner.get(); }
  engine::GameObject* bottom_banner_object() const { return bottomBanner.get(); }
  engine::Button* click_button_top_ref() const { return clickButtonTop.get(); }

  static void Describe(engine::TypeBuilder<DmyAdBanner>& b);

 private:
  engine::Ref<engine::GameObject> topBanner;
  engine::Ref<engine::GameObject> bottomBanner;
  engine::Ref<engine::Button> clickButtonTop;
};

/// Rectangle: `body` is the UI rectangle that is moved to the requested position.
class DmyAdRectangle : public DmyAdBase {
 public:
  void OnEnable() override;
  /// Places the body now when the view is visible, else when it next becomes visible.
  void SetPosition(std::optional<PxRectanglePosition> position);
  /// The body's size on the screen in pixels; (0, 0) without an active canvas above it.
  engine::Vector2 GetRectangleSizeOnScreen() const;
  engine::RectTransform* body_rect() const { return body.get(); }
  bool scheduled_reposition_on_show() const { return _scheduledRepositionOnShow; }

  static void Describe(engine::TypeBuilder<DmyAdRectangle>& b);

 private:
  void Place(const PxRectanglePosition& position);

  engine::Ref<engine::RectTransform> body;
  bool _scheduledRepositionOnShow = false;
  std::optional<PxRectanglePosition> _nextPosition;
};

class DmyAdInterstitial : public DmyAdBase {};
class DmyAdReward : public DmyAdBase {};
class DmyAdAppOpen : public DmyAdBase {};

}  // namespace kestrel
