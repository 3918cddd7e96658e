// The attribution settings record ("TenjinSettingData"): any text either loads or fails with a
// LoadError naming the file and the field, and never quoting a key's value.
#include <cctype>
#include <cstddef>
#include <cstdint>

#include "engine/assets/JsonUtil.h"
#include "engine/assets/LoadError.h"
#include "fuzz/FuzzEngine.h"
#include "game/analytics/TenjinSettingData.h"

namespace {

// Values long and varied enough that a message could not contain them by chance.
bool LooksLikeAKey(const std::string& s) {
  if (s.size() < 12) return false;
  bool digit = false, alpha = false;
  for (unsigned char c : s) {
    if (!std::isalnum(c)) return false;
    digit = digit || std::isdigit(c);
    alpha = alpha || std::isalpha(c);
  }
  return digit && alpha;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = "TenjinSettingData.json";
  const std::string_view text = fuzzing::AsText(data, size);
  try {
    game::TenjinHelpers::TenjinSettingData::Parse(text, file);
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, file);
    engine::Json j;
    try {
      j = engine::ParseJson(text, file);
    } catch (const engine::LoadError&) {
      return 0;
    }
    if (!j.is_object()) return 0;
    const std::string what = e.what();
    for (const char* key : {"iOSSDKKey", "androidSDKKey"}) {
      auto it = j.find(key);
      if (it != j.end() && it->is_string() && LooksLikeAKey(it->get<std::string>()) &&
          what.find(it->get<std::string>()) != std::string::npos)
        fuzzing::Violation("a settings error quotes the value of " + std::string(key));
    }
  }
  return 0;
}
