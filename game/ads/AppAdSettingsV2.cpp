/*
 * Picks the ad setting in effect from a mode string or from a setting passed in by the caller. An
 * InitAsync call closes the writable gate and records the choice; non-release modes are Loaded at
 * once, while release modes start the shared loader and rely on InitUpdate to poll it, retry and
 * settle the status. A failed load reopens the gate so that InitAsync can be called again.
 * CurrentSetting works out its answer on every read from the mode, the platform and the loader's
 * data, so nothing is cached here.
 */
#include "game/ads/AppAdSettingsV2.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/RunStore.h"
#include "engine/platform/Application.h"
#include "game/ads/AdSettingUtil.h"
#include "game/ads/ResourcesAdSettingsLoader.h"

namespace kestrel {

namespace {

// The text says that a null mode is not allowed and that an empty string is the least a caller may
// pass.
constexpr const char* MODE_NULL_ERROR = "mode設定 null は使用できません。最低でも空文字を使用してください。";

// Builds a separate setting on each call; ad types missing from the list are not set here.
AdSettingPtr MakeSetting(std::initializer_list<std::pair<AD_TYPE, const char*>> units) {
  auto s = std::make_shared<AdSetting>();
  for (const auto& [type, id] : units) s->UnitSettings.Set(type, UnitSetting{id});
  return s;
}

// The loader and the built-in settings that all instances share. The accessors hand out these same
// objects, so a change made through one returned pointer is seen by every other reader.
struct SettingsStatic {
  std::shared_ptr<IAppAdSettingsLoader> loader = std::make_shared<ResourcesAdSettingsLoader>();
  // Development ad unit ids (AppLovin MAX format: 16 lowercase hexadecimal digits); configuration.
  AdSettingPtr dev_and = MakeSetting({{AD_TYPE::Reword, "5c0e7a3f91d24b86"},
                                      {AD_TYPE::Interstitial, "a41f6d2c08e95b37"},
                                      {AD_TYPE::Banner, "9e2b47c1f3a06d58"}});
  AdSettingPtr dev_ios = MakeSetting({{AD_TYPE::Reword, "unexpected_platform"},
                                      {AD_TYPE::Interstitial, "unexpected_platform"},
                                      {AD_TYPE::Banner, "unexpected_platform"}});
  AdSettingPtr editor = [] {
    auto s = MakeSetting({{AD_TYPE::Reword, "unexpected_platform"},
                          {AD_TYPE::Interstitial, "unexpected_platform"},
                          {AD_TYPE::Banner, "unexpected_platform"},
                          {AD_TYPE::Rectangle, "unexpected_platform"},
                          {AD_TYPE::AppOpenAd, "unexpected_platform"},
                          {AD_TYPE::ImageInterstitial, "unexpected_platform"}});
    s->IronSourceId = "unexpected_platform";
    return s;
  }();
};
SettingsStatic& Shared() { return engine::RunStatic<SettingsStatic>(); }

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test must come first, because the unsigned subtraction would wrap for a string
  // shorter than the suffix. For "develop_skip_gdpr_old" (21 characters) and "_old" the comparison
  // starts at index 17.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Sets the flag on a clone, since setting it on the shared object would also change what plain
// "develop" returns.
AdSettingPtr WithSkip(const AdSettingPtr& s) {
  AdSettingPtr c = AdSettingUtil::CloneSetting(s);
  if (c) c->SkipGDPRForm = true;
  return c;
}

}  // namespace

// Returned by reference, so assigning to it replaces the loader for every instance.
std::shared_ptr<IAppAdSettingsLoader>& AppAdSettingsV2::ReleaseSettingsLoader() { return Shared().loader; }
AdSettingPtr AppAdSettingsV2::DevSetting_And() { return Shared().dev_and; }
AdSettingPtr AppAdSettingsV2::DevSetting_iOS() { return Shared().dev_ios; }
AdSettingPtr AppAdSettingsV2::EditorSetting() { return Shared().editor; }

bool AppAdSettingsV2::IsIOS() { return engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer; }

bool AppAdSettingsV2::IsReleaseMode() const { return mode_ && (*mode_ == "release" || *mode_ == "release_old"); }

AdSettingPtr AppAdSettingsV2::CurrentSetting() const {
  // mode_ is empty once a caller-supplied setting is used, so it is tested before being
  // dereferenced.
  const bool skip_gdpr_mode = mode_ && *mode_ == "develop_skip_gdpr";
  if (IsEditor()) return skip_gdpr_mode ? WithSkip(EditorSetting()) : EditorSetting();
  if (!mode_) return _customSetting;
  const bool ios = IsIOS();
  if (IsReleaseMode()) {
    auto& loader = ReleaseSettingsLoader();
    // A null loader and a loader without data both end in a null setting, which callers must
    // handle.
    AdSettingDataPtr data = loader ? loader->GetAdSettings() : nullptr;
    if (!data) return nullptr;
    return ios ? data->RelSettingIOS : data->RelSettingAndroid;
  }
  // Tested before the skip-consent mode, so "develop_skip_gdpr_old" does not force the flag.
  if (EndsWith(*mode_, "_old")) return ios ? DevSetting_iOS() : DevSetting_And();
  if (skip_gdpr_mode) return WithSkip(ios ? DevSetting_iOS() : DevSetting_And());
  return ios ? DevSetting_iOS() : DevSetting_And();
}

bool AppAdSettingsV2::InitAsync(AdSettingPtr adSetting) {
  // Rejected before any member changes, so a refused call leaves the earlier choice intact.
  if (!adSetting || !_isWritable) return false;
  _isWritable = false;
  mode_.reset();
  _customSetting = std::move(adSetting);
  _status = SettingStatus::Loaded;
  return true;
}

bool AppAdSettingsV2::InitAsync(const std::optional<std::string>& mode) {
  if (!_isWritable) return false;
  // Checked before the gate closes, so the caller can still try again with a real mode.
  if (!mode) {
    engine::Log::Error(MODE_NULL_ERROR);
    return false;
  }
  _isWritable = false;
  mode_ = mode;
  if (!IsReleaseMode()) {
    _status = SettingStatus::Loaded;
    return true;
  }
  _retryCount = 0;
  try {
    // The copied pointer keeps the loader alive through the call even if the shared slot is
    // reassigned meanwhile.
    auto loader = ReleaseSettingsLoader();
    if (!loader) throw std::runtime_error("AppAdSettingsV2: ReleaseSettingsLoader is null.");
    loader->StartLoad();
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    _status = SettingStatus::LoadFailed;
    _isWritable = true;
    return false;
  }
  // Set only after StartLoad returns without throwing. Even a loader that completes at once stays
  // Loading until the next InitUpdate sees its result.
  _status = SettingStatus::Loading;
  return true;
}

void AppAdSettingsV2::InitUpdate() {
  if (_status == SettingStatus::Loaded) return;
  try {
    auto loader = ReleaseSettingsLoader();
    if (!loader) throw std::runtime_error("AppAdSettingsV2: ReleaseSettingsLoader is null.");
    // Stepping before polling lets a load that finishes in this step be noticed in the same frame.
    if (_status == SettingStatus::Loading) loader->LoadUpdate();
    if (!loader->IsLoaded()) return;
    if (!loader->IsSuccessLoad()) {
      // Counts 0, 1 and 2 each start another load and raise the counter; at 3 the run fails, so a
      // load is started at most four times, the first included.
      if (_retryCount > 2) {
        Fail();
        return;
      }
      _status = SettingStatus::Loading;
      ++_retryCount;
      loader->StartLoad();
      return;
    }
    _status = SettingStatus::Loaded;
  } catch (const std::exception& e) {
    engine::Log::Exception(e.what());
    Fail();
  }
}

// Leaves mode_ as it was; the next accepted InitAsync overwrites it.
void AppAdSettingsV2::Fail() {
  _status = SettingStatus::LoadFailed;
  _isWritable = true;
}

}  // namespace kestrel
