/*
 * Copies a setting field by field into a fresh record, so a caller can change its flags without
 * altering the original that others may share.
 */
#include "game/ads/AdSettingUtil.h"

namespace kestrel {

AdSettingPtr AdSettingUtil::CloneSetting(const AdSettingPtr& setting) {
  if (!setting) return nullptr;
  auto c = std::make_shared<AdSetting>();
  for (const auto& [type, unit] : setting->UnitSettings) c->UnitSettings.Set(type, unit);
  c->LineAppId = setting->LineAppId;
  c->SkipGDPRForm = setting->SkipGDPRForm;
  c->IronSourceId = setting->IronSourceId;
  c->IronSourceTestSuiteEnable = setting->IronSourceTestSuiteEnable;
  return c;
}

}  // namespace kestrel
