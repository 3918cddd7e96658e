#pragma once
#include <memory>
#include <optional>
#include <string>

#include "game/analytics/TenjinSettingData.h"

namespace game::TenjinHelpers {

/// Static reader of the attribution settings resource; the loaded record is kept once per
/// engine (one per program run).
class TenjinSettings {
 public:
  static constexpr const char* DataPath = "TenjinSettingData";

  /// Loads the resource at DataPath; logs "TenjinSettingData is loaded" or (after the loader's
  /// own error naming the file and field) "TenjinSettingData is null". A failed load may be
  /// retried.
  static bool Load();
  static bool IsLoaded();
  /// The Android SDK key, or none (with "TenjinSettingData is null") when nothing is loaded.
  static std::optional<std::string> GetSDKKey();
  /// The revenue switch; false (with "TenjinSettingData is null") when nothing is loaded.
  static bool GetActiveAdRevenue();

  /// The loaded record, or null.
  static std::shared_ptr<const TenjinSettingData> data();
};

}  // namespace game::TenjinHelpers
