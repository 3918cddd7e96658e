#pragma once
#include <functional>
#include <string>

#include "RunLoop.h"

namespace engine {
class PointerRouter;
}

namespace app {

/// The bot's hand for what the SDKs show on top of the game (the consent form, full-screen ads):
/// once a modal panel's answer button is there, it waits a person's moment and presses it
/// through the window's pointer router — Close on an interstitial or a finished rewarded ad,
/// accept on the consent form. Headless and offscreen runs need none: simulated viewers answer.
class OverlayBot final : public FrameObserver {
 public:
  /// `scale` gives the window's UI scale (pixels per design unit) the panels are laid out with.
  OverlayBot(engine::PointerRouter& router, std::function<float()> scale);
  void BeforeFrame(engine::Engine& engine) override;

 private:
  engine::PointerRouter& router_;
  std::function<float()> scale_;
  std::string seen_;    // panel and button the bot is about to press
  double seen_at_ = 0;  // real time it first saw it
  bool pressed_ = false;
};

}  // namespace app
