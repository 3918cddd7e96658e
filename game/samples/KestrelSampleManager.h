#pragma once
#include <cstdint>

#include "engine/assets/NamedEnumCodec.h"
#include "game/samples/AdSampleScreen.h"

namespace KestrelSample {

/// The hand-testing screen that drives the ad manager the scene gives it (`appAdManagerV2`), in
/// mode "develop" or "release" (`adMode`), and can place the rectangle ad at three marked points.
/// It starts no SDK of its own.
class KestrelSampleManager : public AdSampleScreen {
 public:
  enum class AdMode : std::int32_t { Develop = 0, Release = 1 };

  AdMode adMode() const { return ad_mode_; }
  kestrel::AppAdManagerV2* Manager() const override;

  void ShowRectangle();
  void HideRectangle();
  /// The rectangle ad over the marker `index` (1 to 3) of "RectanglePoints"; nothing when the
  /// marker or its canvas is missing.
  void ShowRectangleAtMarker(int index);
  void ShowRectangleDefault();

  static const char* AdModeName(AdMode m);

  void OnEnable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<KestrelSampleManager>& b);

 private:
  AdMode ad_mode_ = AdMode::Develop;
  engine::Ref<kestrel::AppAdManagerV2> app_ad_manager_;
  bool started_ = false;

  ObjectItem<engine::Button> button_ShowRectangle{"ShowRectangle"};
  ObjectItem<engine::Button> button_HideRectangle{"HideRectangle"};
  ObjectItem<engine::Button> button_ShowRectangle_1{"ShowRectanglePos1"};
  ObjectItem<engine::Button> button_show_rectangle_2_{"ShowRectanglePos2"};
  ObjectItem<engine::Button> button_show_rectangle_3_{"ShowRectanglePos3"};
  ObjectItem<engine::Button> button_ShowRectangle_default{"ShowRectanglePosDefault"};
  ObjectItem<engine::RectTransform> trans_RectanglePos1{"RectanglePoints/RectanglePoint1"};
  ObjectItem<engine::RectTransform> trans_rectangle_pos2_{"RectanglePoints/RectanglePoint2"};
  ObjectItem<engine::RectTransform> trans_rectangle_pos3_{"RectanglePoints/RectanglePoint3"};
};

}  // namespace KestrelSample

namespace engine {
ENGINE_NAMED_ENUM_CODEC(KestrelSample::KestrelSampleManager::AdMode,
                        {"Develop", KestrelSample::KestrelSampleManager::AdMode::Develop},
                        {"Release", KestrelSample::KestrelSampleManager::AdMode::Release})
}  // namespace engine
