/*
 * Keeps the loaded settings record in an engine module and answers queries from it. Load has to
 * succeed before the getters can return configured values.
 */
#include "game/analytics/TenjinSettings.h"

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"

namespace game::TenjinHelpers {

namespace {
struct TenjinSettingsState final : engine::EngineModule {
  std::shared_ptr<const TenjinSettingData> setting_data;
};
TenjinSettingsState& S() { return engine::Engine::Require().GetOrAddModule<TenjinSettingsState>(); }
constexpr const char* NULL_MESSAGE = "TenjinSettingData is null";
}  // namespace

bool TenjinSettings::Load() {
  // Stored before the test, so a failed reload also drops a record loaded earlier.
  S().setting_data = engine::Resources::Load<TenjinSettingData>(DataPath);
  if (!S().setting_data) {
    engine::Log::Error(NULL_MESSAGE);
    return false;
  }
  engine::Log::Info("TenjinSettingData is loaded");
  return true;
}

bool TenjinSettings::IsLoaded() { return S().setting_data != nullptr; }

std::optional<std::string> TenjinSettings::GetSDKKey() {
  if (!S().setting_data) {
    engine::Log::Error(NULL_MESSAGE);
    return std::nullopt;
  }
  // A loaded record without this key gives empty text, not nullopt, so callers have to check for
  // both.
  return S().setting_data->android_sdk_key;
}

bool TenjinSettings::GetActiveAdRevenue() {
  if (!S().setting_data) {
    engine::Log::Error(NULL_MESSAGE);
    // False can also mean switched off; only the unloaded case logs an error.
    return false;
  }
  return S().setting_data->active_ad_revenue;
}

std::shared_ptr<const TenjinSettingData> TenjinSettings::data() { return S().setting_data; }

}  // namespace game::TenjinHelpers
