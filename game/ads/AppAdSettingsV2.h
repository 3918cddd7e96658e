#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/ads/AdSetting.h"
#include "game/ads/IAppAdSettingsLoader.h"

namespace kestrel {

/// Decides which ad unit ids and consent options the backend uses. Fixed once at start-up, either
/// to a mode ("release", "release_old", "develop", "develop_skip_gdpr"; any other text, the empty
/// one included, means "develop") or to a caller-supplied setting; release modes load the
/// per-platform settings through the shared ReleaseSettingsLoader. Main thread only.
class AppAdSettingsV2 {
 public:
  enum class SettingStatus : std::int32_t { None = 0, Loading = 1, Loaded = 2, LoadFailed = 3 };

  AppAdSettingsV2() = default;

  /// The settings mode: "develop" after construction; empty (no mode) once a caller-supplied
  /// setting is used.
  const std::optional<std::string>& Mode() const { return mode_; }
  SettingStatus Status() const { return _status; }
  /// True until the settings are fixed; true again after a failed load.
  bool IsWritable() const { return _isWritable; }
  /// Mode is "release" or "release_old".
  bool IsReleaseMode() const;

  /// The effective setting for the running platform (iOS takes the iOS side, every other platform
  /// the Android side); null when the release data is not loaded. In "develop_skip_gdpr" every read
  /// gives a new clone.
  AdSettingPtr CurrentSetting() const;

  /// Fixes the settings to `adSetting` (if given and writable); completes at once.
  bool InitAsync(AdSettingPtr adSetting);
  /// Fixes the mode. A release mode starts the load (then call InitUpdate once per frame while
  /// Status is Loading). False when not writable, when the mode is missing (logged), or when the
  /// load cannot start (logged; the settings are writable again).
  bool InitAsync(const std::optional<std::string>& mode);
  /// Advances a release load; an unsuccessful load is retried at once, at most 3 times.
  void InitUpdate();

  AdSettingPtr CustomSetting() const { return _customSetting; }
  int RetryCount() const { return _retryCount; }

  // Shared by every instance for the program run.
  static std::shared_ptr<IAppAdSettingsLoader>& ReleaseSettingsLoader();
  static AdSettingPtr DevSetting_And();
  static AdSettingPtr DevSetting_iOS();
  static AdSettingPtr EditorSetting();

  /// Whether the program runs inside the engine's editor. This engine has no editor: always false.
  static bool IsEditor() { return false; }
  static bool IsIOS();

 private:
  void Fail();

  std::optional<std::string> mode_ = std::string("develop");
  SettingStatus _status = SettingStatus::None;
  bool _isWritable = true;
  AdSettingPtr _customSetting;
  int _retryCount = 0;
};

}  // namespace kestrel
