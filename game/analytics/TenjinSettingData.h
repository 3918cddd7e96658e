#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace game::TenjinHelpers {

/// The attribution settings record, a built-in resource ("TenjinSettingData.json"):
/// {"iOSSDKKey": text, "androidSDKKey": text, "activeAdRevenue": bool}. Each key may be left
/// out (empty text, false); an unknown key or a wrong type fails the load. The keys are
/// configuration of a build: load errors name the file and the field, never a key's value.
struct TenjinSettingData {
  std::string ios_sdk_key;      // not read by the game
  std::string android_sdk_key;  // used to obtain the SDK instance
  bool active_ad_revenue = false;

  /// Throws engine::LoadError naming `file` and the field.
  static TenjinSettingData Parse(std::string_view text, const std::string& file);
  static std::shared_ptr<TenjinSettingData> LoadFromResources(engine::Resources& resources, const std::string& path);
};

}  // namespace game::TenjinHelpers
