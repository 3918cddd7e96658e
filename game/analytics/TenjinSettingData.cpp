/*
 * Turns the settings resource into a checked record. LoadFromResources finds and reads the file,
 * then hands its text to Parse, which throws at the first problem, so a caller gets a complete
 * record or none.
 */
#include "game/analytics/TenjinSettingData.h"

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"

namespace game::TenjinHelpers {

TenjinSettingData TenjinSettingData::Parse(std::string_view text, const std::string& file) {
  engine::Json j;
  try {
    j = engine::ParseJson(text, file);
  } catch (const std::exception&) {
    // The parser's message quotes the text around the fault, which may be a key.
    throw engine::LoadError(file + ": malformed JSON");
  }
  if (!j.is_object()) throw engine::LoadError(file + ": expected an object, got " + engine::JsonTypeName(j));
  TenjinSettingData d;
  // Walks the members that are present instead of looking up the expected names; this is how an
  // unknown name is noticed, while an absent one keeps its default.
  for (const auto& [key, value] : j.items()) {
    if (key == "iOSSDKKey" || key == "androidSDKKey") {
      if (!value.is_string())
        throw engine::LoadError(file + ": field \"" + key + "\": expected a string, got " +
                                engine::JsonTypeName(value));
      (key == "iOSSDKKey" ? d.ios_sdk_key : d.android_sdk_key) = value.get<std::string>();
    } else if (key == "activeAdRevenue") {
      if (!value.is_boolean())
        throw engine::LoadError(file + ": field \"" + key + "\": expected a boolean, got " +
                                engine::JsonTypeName(value));
      d.active_ad_revenue = value.get<bool>();
    } else {
      throw engine::LoadError(file + ": unknown field \"" + engine::Echo(key) + "\"");
    }
  }
  return d;
}

std::shared_ptr<TenjinSettingData> TenjinSettingData::LoadFromResources(engine::Resources& resources,
                                                                        const std::string& path) {
  // `path` carries no extension: the resolver is given ".json", and the same suffix is added for
  // error messages, so "TenjinSettingData" is reported as "TenjinSettingData.json".
  const auto file = resources.ResolveOrThrow(path, {".json"});
  const std::string text = resources.ReadFileOrThrow(file);
  return std::make_shared<TenjinSettingData>(Parse(text, path + ".json"));
}

}  // namespace game::TenjinHelpers
