/*
 * Translates ad settings between the file form, where formats are names, and the run-time form,
 * where they are enum keys. Both Convert overloads go through ConvertSide, which collects warnings
 * for unknown names and throws on duplicates. Serialize goes the other way and turns each key back
 * into its name.
 */
#include "game/ads/AdSettingDataUtil.h"

#include "engine/assets/LoadError.h"
#include "game/ads/AdTypeCaster.h"

namespace kestrel {

namespace {
AdSettingPtr ConvertSide(const AdSettingSerialize& s, const char* side, std::vector<std::string>* warnings) {
  auto out = std::make_shared<AdSetting>();
  for (std::size_t i = 0; i < s.UnitSettings.size(); ++i) {
    const AdSettingSerializeUnit& unit = s.UnitSettings[i];
    // Field path for messages: the third iOS unit gives "RelSettingIOS.UnitSettings[2].AD_TYPE".
    const std::string where = std::string(side) + ".UnitSettings[" + std::to_string(i) + "].AD_TYPE";
    AD_TYPE type = AdTypeCaster::ToAdType(unit.AD_TYPE);
    // Skipped before TryAdd, so two unknown names give two warnings instead of a duplicate error.
    if (type == AD_TYPE::None) {
      if (warnings) warnings->push_back(where + ": unknown ad format \"" + unit.AD_TYPE + "\" ignored");
      continue;
    }
    if (!out->UnitSettings.TryAdd(type, unit.Settings))
      throw engine::LoadError(where + ": the ad format \"" + unit.AD_TYPE + "\" is listed twice");
  }
  out->LineAppId = s.LineAppId;
  out->SkipGDPRForm = s.SkipGDPRForm;
  out->IronSourceId = s.IronSourceId;
  out->IronSourceTestSuiteEnable = s.IronSourceTestSuiteEnable;
  return out;
}
}  // namespace

AdSettingDataPtr AdSettingDataUtil::Convert(const AdSettingDataSerialize& data, std::vector<std::string>* warnings) {
  auto out = std::make_shared<AdSettingData>();
  out->RelSettingAndroid = ConvertSide(data.RelSettingAndroid, "RelSettingAndroid", warnings);
  out->RelSettingIOS = ConvertSide(data.RelSettingIOS, "RelSettingIOS", warnings);
  return out;
}

// No platform is known here, so messages start with "AdSetting" in place of a side name.
AdSettingPtr AdSettingDataUtil::Convert(const AdSettingSerialize& setting, std::vector<std::string>* warnings) {
  return ConvertSide(setting, "AdSetting", warnings);
}

AdSettingDataSerialize AdSettingDataUtil::Serialize(const AdSettingData& data) {
  AdSettingDataSerialize out;
  // A null side leaves the default record, with no units and both flags false.
  if (data.RelSettingAndroid) out.RelSettingAndroid = Serialize(*data.RelSettingAndroid);
  if (data.RelSettingIOS) out.RelSettingIOS = Serialize(*data.RelSettingIOS);
  return out;
}

AdSettingSerialize AdSettingDataUtil::Serialize(const AdSetting& setting) {
  AdSettingSerialize out;
  for (const auto& [type, unit] : setting.UnitSettings)
    out.UnitSettings.push_back(AdSettingSerializeUnit{AdTypeCaster::ToName(type), unit});
  out.LineAppId = setting.LineAppId;
  out.SkipGDPRForm = setting.SkipGDPRForm;
  out.IronSourceId = setting.IronSourceId;
  out.IronSourceTestSuiteEnable = setting.IronSourceTestSuiteEnable;
  return out;
}

}  // namespace kestrel
