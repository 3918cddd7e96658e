#pragma once
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/ads/dummy/DmyAdCallbacks.h"

namespace kestrel {

/// One dummy ad: a view on a child of the dummy-ad template, visible while its object is active,
/// with a click button (opens the configured web page), a reward-close button and a skip button.
/// Showing it fires Callbacks.OnOpen, hiding it Callbacks.OnClose. Buttons are bound by code once,
/// at the first AutoInit; a plain close button may be bound in the template to "OnRequestClose".
class DmyAdBase : public engine::Behaviour {
 public:
  DmyAdCallbacks Callbacks;

  bool Initialized() const { return _initialized; }
  /// AutoInit, then shows or hides the view (OnOpen / OnClose after the change).
  void SetActiveAd(bool active);

  virtual void AutoInit();
  void OnEnable() override;
  virtual void OnClick();
  virtual void OnOpen();
  virtual void OnClose();
  virtual void OnRequestClose();
  virtual void OnRequestSkipClose();
  virtual void OnRequestRewardClose();
  /// Picks the buttons below the view by name (a later button of the same name wins).
  virtual void InitializeButtons();

  engine::Button* click_button_ref() const { return clickButton.get(); }
  engine::Button* reward_close_button_ref() const { return rewardCloseButton.get(); }
  engine::Button* skip_button_ref() const { return skipButton.get(); }

  std::string ClickButtonName = "ClickButton";
  std::string RewardCloseButtonName = "RewardCloseButton";
  std::string SkipButtonName = "SkipButton";
  /// The web page a click opens.
  std::string url = "https://example.com/dummy-ad";

  static void Describe(engine::TypeBuilder<DmyAdBase>& b);

 protected:
  bool _initialized = false;
  engine::Ref<engine::Button> clickButton;
  engine::Ref<engine::Button> rewardCloseButton;
  engine::Ref<engine::Button> skipButton;
};

}  // namespace kestrel
