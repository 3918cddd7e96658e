/*
 * Turns the settings text into file records, converts those to run-time settings, and writes
 * records back out as JSON. Reader walks the parsed tree from the root to each side and each unit,
 * passing along a dotted path that errors and warnings quote. ParseAdSettingDataSerialize throws
 * on the first error, while ParseAdSettingData wraps it together with the conversion and turns
 * exceptions into an error text in the result.
 */
#include "game/ads/AdSettingSerialize.h"

#include <exception>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "game/ads/AdSettingDataUtil.h"

namespace kestrel {

namespace {

using engine::Json;
using engine::LoadError;

// Reads the members of one JSON object that `known` names; others are reported as warnings.
struct Reader {
  // Held by reference, so a Reader must not outlive the caller's string; here it lives for one
  // parse call.
  const std::string& file;
  std::vector<std::string>* warnings;

  // The message starts with the file name, and ParseAdSettingData tests for that prefix before
  // adding one of its own.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw LoadError(file + ": " + where + ": " + what);
  }
  void RequireObject(const Json& j, const std::string& where) const {
    if (!j.is_object())
      Fail(where.empty() ? "top level" : where, std::string("expected an object, got ") + engine::JsonTypeName(j));
  }
  void Unknown(const Json& obj, const std::string& where, std::initializer_list<const char*> known) const {
    // Without a warning list the scan has no effect to produce, so unknown members pass silently.
    if (!warnings) return;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) warnings->push_back(file + ": " + Join(where, it.key()) + ": unknown member ignored");
    }
  }
  // "RelSettingIOS" and "LineAppId" give "RelSettingIOS.LineAppId"; an empty path, used for the
  // root, gives the bare key without a leading dot.
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

  void String(const Json& obj, const char* key, const std::string& where, std::string& out) const {
    auto it = obj.find(key);
    // Returning without touching `out` is what lets the record's default survive an absent or null
    // member.
    if (it == obj.end() || it->is_null()) return;
    if (!it->is_string()) Fail(Join(where, key), std::string("expected a string, got ") + engine::JsonTypeName(*it));
    out = it->get<std::string>();
  }
  void Bool(const Json& obj, const char* key, const std::string& where, bool& out) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    if (!it->is_boolean()) Fail(Join(where, key), std::string("expected a boolean, got ") + engine::JsonTypeName(*it));
    out = it->get<bool>();
  }

  void Unit(const Json& j, const std::string& where, AdSettingSerializeUnit& out) const {
    RequireObject(j, where);
    Unknown(j, where, {"AD_TYPE", "Settings"});
    String(j, "AD_TYPE", where, out.AD_TYPE);
    auto s = j.find("Settings");
    if (s != j.end() && !s->is_null()) {
      const std::string sw = Join(where, "Settings");
      RequireObject(*s, sw);
      Unknown(*s, sw, {"id"});
      String(*s, "id", sw, out.Settings.id);
    }
  }

  void Setting(const Json& obj, const char* key, AdSettingSerialize& out) const {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return;
    const std::string where = key;
    RequireObject(*it, where);
    const Json& j = *it;
    Unknown(j, where, {"UnitSettings", "LineAppId", "SkipGDPRForm", "IronSourceId", "IronSourceTestSuiteEnable"});
    auto units = j.find("UnitSettings");
    if (units != j.end() && !units->is_null()) {
      if (!units->is_array())
        Fail(where + ".UnitSettings", std::string("expected an array, got ") + engine::JsonTypeName(*units));
      for (std::size_t i = 0; i < units->size(); ++i) {
        AdSettingSerializeUnit u;
        // The index makes messages exact: a bad id in the third Android unit is reported at
        // "RelSettingAndroid.UnitSettings[2].Settings.id".
        Unit((*units)[i], where + ".UnitSettings[" + std::to_string(i) + "]", u);
        out.UnitSettings.push_back(std::move(u));
      }
    }
    String(j, "LineAppId", where, out.LineAppId);
    Bool(j, "SkipGDPRForm", where, out.SkipGDPRForm);
    String(j, "IronSourceId", where, out.IronSourceId);
    Bool(j, "IronSourceTestSuiteEnable", where, out.IronSourceTestSuiteEnable);
  }
};

}  // namespace

AdSettingDataSerialize ParseAdSettingDataSerialize(std::string_view text, const std::string& file,
                                                   std::vector<std::string>* warnings) {
  Json root = engine::ParseJson(text, file);
  Reader r{file, warnings};
  // Must come before the member lookups, which assume an object; the empty path is reported as
  // "top level".
  r.RequireObject(root, "");
  r.Unknown(root, "", {"RelSettingAndroid", "RelSettingIOS"});
  AdSettingDataSerialize out;
  r.Setting(root, "RelSettingAndroid", out.RelSettingAndroid);
  r.Setting(root, "RelSettingIOS", out.RelSettingIOS);
  return out;
}

AdSettingParseResult ParseAdSettingData(std::string_view text, const std::string& file) {
  AdSettingParseResult result;
  try {
    // Stored before the conversion, so when only the conversion fails, `raw` still holds the
    // parsed record beside the error.
    result.raw = ParseAdSettingDataSerialize(text, file, &result.warnings);
    std::vector<std::string> conv;
    result.data = AdSettingDataUtil::Convert(*result.raw, &conv);
    // Parse warnings already begin with the file name; conversion warnings get it here.
    for (auto& w : conv) result.warnings.push_back(file + ": " + w);
  } catch (const LoadError& e) {
    // rfind with position 0 can match only at the very start, so a file name further inside the
    // message does not count as the prefix.
    std::string what = e.what();
    // Conversion errors name the field only; give them the file as well.
    result.error = what.rfind(file, 0) == 0 ? what : file + ": " + what;
    // Null `data` is what makes ok() answer false, even if the exception came after the conversion
    // had filled it.
    result.data = nullptr;
  } catch (const std::exception& e) {
    result.error = file + ": " + e.what();
    result.data = nullptr;
  }
  return result;
}

// Strings are quoted and escaped by the JSON library, with invalid UTF-8 replaced instead of
// raising an exception.
std::string ToJsonText(const AdSettingDataSerialize& data) {
  // Member order matters for the file, so write it by hand rather than through a sorted object.
  auto str = [](const std::string& s) { return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace); };
  auto side = [&](const AdSettingSerialize& s) {
    std::string out = "{\"UnitSettings\":[";
    for (std::size_t i = 0; i < s.UnitSettings.size(); ++i) {
      // The comma goes before each unit except the first, so an empty list yields "[]".
      if (i) out += ",";
      out += "{\"AD_TYPE\":" + str(s.UnitSettings[i].AD_TYPE) +
             ",\"Settings\":{\"id\":" + str(s.UnitSettings[i].Settings.id) + "}}";
    }
    out += "],\"LineAppId\":" + str(s.LineAppId);
    // The std::string wrapper is required: adding two character pointers would not compile.
    out += std::string(",\"SkipGDPRForm\":") + (s.SkipGDPRForm ? "true" : "false");
    out += ",\"IronSourceId\":" + str(s.IronSourceId);
    out += std::string(",\"IronSourceTestSuiteEnable\":") + (s.IronSourceTestSuiteEnable ? "true" : "false");
    return out + "}";
  };
  return "{\"RelSettingAndroid\":" + side(data.RelSettingAndroid) + ",\"RelSettingIOS\":" + side(data.RelSettingIOS) +
         "}";
}

}  // namespace kestrel
