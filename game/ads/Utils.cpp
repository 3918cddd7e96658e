#include "game/ads/Utils.h"

#include "engine/platform/Screen.h"
#include "game/ads/AppAdSettingsV2.h"
#include "sdk/gma/MobileAds.h"

namespace kestrel {

float Utils::GetDeviceScale() {
  const float rendered_h = static_cast<float>(engine::Screen::height());
  if (AppAdSettingsV2::IsEditor()) return rendered_h / 1080.0f;
  // This engine renders at the screen's native size, so the native height is the screen height.
  const float native_h = rendered_h;
  if (native_h <= 0.0f) return sdk::gma::MobileAdsUtils::GetDeviceScale();
  return sdk::gma::MobileAdsUtils::GetDeviceScale() * (rendered_h / native_h);
}

}  // namespace kestrel
