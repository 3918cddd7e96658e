#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace sdk {

/// What the SDK stand-ins show over the game and the presses a person makes on it: all that a
/// platform that draws them needs, without the modules behind them. Each answers nothing (or
/// does nothing) when the SDK is not running in `engine` or shows nothing.

/// The consent form while it is on the screen.
struct ConsentFormShown {
  std::string title, message, accept_label, reject_label;
};
std::optional<ConsentFormShown> ShownConsentForm(engine::Engine& engine);
void AnswerConsentForm(engine::Engine& engine, bool consent);

/// The full-screen ad while it is on the screen; `closable_at` is in the engine's real time.
struct FullScreenAdShown {
  bool rewarded = false;
  std::string network;
  double closable_at = 0;
  bool reward_earned = false;
};
enum class FullScreenPress { Ad, Close, Skip };
std::optional<FullScreenAdShown> ShownFullScreenAd(engine::Engine& engine);
void PressFullScreenAd(engine::Engine& engine, FullScreenPress press);

/// A banner or medium rectangle on the screen with an ad in it; `x, y, width, height` in screen
/// pixels from the top-left corner.
struct AdViewShown {
  bool mrec = false;
  std::string ad_unit_id;
  std::string network;
  float x = 0, y = 0, width = 0, height = 0;
};
std::vector<AdViewShown> ShownAdViews(engine::Engine& engine);
void PressAdView(engine::Engine& engine, bool mrec, const std::string& ad_unit_id);

}  // namespace sdk
