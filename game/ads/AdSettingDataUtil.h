#pragma once
#include <string>
#include <vector>

#include "game/ads/AdSettingSerialize.h"

namespace kestrel {

/// Conversions between the settings file records and the run-time records.
class AdSettingDataUtil {
 public:
  /// Both sides converted. Throws engine::LoadError when a side names a format twice; the message
  /// names the side ("RelSettingAndroid") and the format.
  static AdSettingDataPtr Convert(const AdSettingDataSerialize& data, std::vector<std::string>* warnings = nullptr);
  /// Units in array order become dictionary entries. A format named twice throws engine::LoadError.
  /// A name outside the format table is read as None and left out (None is never a key), with a
  /// warning when `warnings` is given.
  static AdSettingPtr Convert(const AdSettingSerialize& setting, std::vector<std::string>* warnings = nullptr);
  static AdSettingDataSerialize Serialize(const AdSettingData& data);
  /// One unit per dictionary entry in insertion order, named by AdTypeCaster::ToName.
  static AdSettingSerialize Serialize(const AdSetting& setting);
};

}  // namespace kestrel
