#pragma once
#include "game/ads/AdSetting.h"

namespace kestrel {

class AdSettingUtil {
 public:
  /// A new record with its own copy of the unit dictionary and the four plain fields
  /// (AppLovinSdkKey is not copied). Null stays null.
  static AdSettingPtr CloneSetting(const AdSettingPtr& setting);
};

}  // namespace kestrel
