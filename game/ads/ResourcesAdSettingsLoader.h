#pragma once
#include <filesystem>
#include <string>

#include "game/ads/AdSettingSerialize.h"
#include "game/ads/IAppAdSettingsLoader.h"

namespace kestrel {

/// Loads the release settings from the built-in text resource "AdSettings/AdSettingData.json".
/// StartLoad completes at once; a missing resource, malformed JSON, a member of the wrong type or
/// a format named twice on one side throws engine::LoadError naming the file and the field, and
/// leaves the loaded flags as they were.
class ResourcesAdSettingsLoader final : public IAppAdSettingsLoader {
 public:
  std::string FileName = "AdSettings/AdSettingData.json";

  bool NeedToCreateFile() override;
  void CreateFile(const AdSettingData& defaultSetting) override;
  void StartLoad() override;
  void LoadUpdate() override {}
  bool IsLoaded() override { return _isLoaded; }
  bool IsSuccessLoad() override { return _isSuccessLoaded; }
  AdSettingDataPtr GetAdSettings() override { return _adSettingData; }

  /// "AdSettings/AdSettingData": the directory part joined with the name without its extension.
  std::string ResourcePath() const;
  /// Where CreateFile writes: the resource root joined with FileName.
  std::filesystem::path FilePath() const;

 private:
  AdSettingDataPtr _adSettingData;
  AdSettingDataSerialize _data;
  bool _isLoaded = false;
  bool _isSuccessLoaded = false;
};

}  // namespace kestrel
