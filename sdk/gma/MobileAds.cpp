/*
 * Derives a scale from screen dpi: 320 dpi gives 2.0.
 */
#include "sdk/gma/MobileAds.h"

#include <algorithm>

#include "engine/platform/Screen.h"

namespace sdk::gma {

float MobileAdsUtils::GetDeviceScale() { return std::max(1.0f, engine::Screen::dpi()) / 160.0f; }

}  // namespace sdk::gma
