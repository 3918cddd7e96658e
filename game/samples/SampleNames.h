#pragma once
#include <string>

#include "game/ads/AdEnums.h"
#include "game/ads/AppAdManagerV2.h"
#include "game/ads/UMPConsentStatus.h"
#include "game/ads/WrapperMode.h"

namespace KestrelSample {

// The names the sample screens print for the wrapper's enumerations: each value's own name, or
// its number for a value outside the enumeration.
std::string NameOf(kestrel::AppAdManagerV2::eState v);
std::string NameOf(kestrel::WrapperMode::WrapperAdMode v);
std::string NameOf(kestrel::UMPConsentStatus v);
std::string NameOf(kestrel::eBannerState v);
std::string NameOf(kestrel::eRectangleState v);
std::string NameOf(kestrel::eInterstitialState v);
std::string NameOf(kestrel::eRewardState v);
std::string NameOf(kestrel::eAppOpenState v);

}  // namespace KestrelSample
