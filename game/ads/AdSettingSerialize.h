#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/AdSetting.h"

namespace kestrel {

// File records of "AdSettings/AdSettingData.json"; member order is the JSON member order.

struct AdSettingSerializeUnit {
  std::string AD_TYPE;  // a format name of AdTypeCaster::Types
  UnitSetting Settings;
};

struct AdSettingSerialize {
  std::vector<AdSettingSerializeUnit> UnitSettings;
  std::string LineAppId;
  bool SkipGDPRForm = false;
  std::string IronSourceId;
  bool IronSourceTestSuiteEnable = false;
};

struct AdSettingDataSerialize {
  AdSettingSerialize RelSettingAndroid;
  AdSettingSerialize RelSettingIOS;
};

/// Outcome of parsing the settings text: the file record and its run-time form, or an error that
/// names the file and the field. Warnings (unknown members, unknown format names) do not fail it.
struct AdSettingParseResult {
  std::optional<AdSettingDataSerialize> raw;
  AdSettingDataPtr data;
  std::string error;
  std::vector<std::string> warnings;
  bool ok() const { return data != nullptr; }
};

/// Parses and converts the settings text; never throws and never logs (fuzzing entry point).
/// Members are matched by name; missing (or null) members keep their defaults; a member of the
/// wrong type, malformed JSON, nesting deeper than the engine's limit, or a format named twice on
/// one side is an error.
AdSettingParseResult ParseAdSettingData(std::string_view text, const std::string& file);

/// As ParseAdSettingData without the conversion; throws engine::LoadError naming file and field.
AdSettingDataSerialize ParseAdSettingDataSerialize(std::string_view text, const std::string& file,
                                                   std::vector<std::string>* warnings = nullptr);

/// Compact JSON text of the record, members in their declared order.
std::string ToJsonText(const AdSettingDataSerialize& data);

}  // namespace kestrel
