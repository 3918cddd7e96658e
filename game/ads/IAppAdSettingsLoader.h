#pragma once
#include "game/ads/AdSetting.h"

namespace kestrel {

/// Source of the release ad settings. StartLoad may complete at once and may throw; LoadUpdate is
/// called once per frame while a load is in progress.
class IAppAdSettingsLoader {
 public:
  virtual ~IAppAdSettingsLoader() = default;
  /// True when the settings resource does not exist yet (editor tooling).
  virtual bool NeedToCreateFile() = 0;
  /// Writes `defaultSetting` as the settings file (editor tooling).
  virtual void CreateFile(const AdSettingData& defaultSetting) = 0;
  virtual void StartLoad() = 0;
  virtual void LoadUpdate() = 0;
  /// The current load has finished, successfully or not.
  virtual bool IsLoaded() = 0;
  virtual bool IsSuccessLoad() = 0;
  /// The loaded data; null before a successful load.
  virtual AdSettingDataPtr GetAdSettings() = 0;
};

}  // namespace kestrel
