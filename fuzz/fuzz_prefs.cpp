// The preference store: any bytes as the store's file. Parsing either fails with a LoadError or
// gives values that survive a write and a re-read unchanged; opening the file either loads those
// values or sets the file aside and starts from nothing, never throwing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/assets/LoadError.h"
#include "engine/platform/PrefsStore.h"
#include "fuzz/FuzzEngine.h"

namespace {

using Values = std::map<std::string, engine::PrefsStore::Value>;

bool SameValues(const Values& a, const Values& b) {
  if (a.size() != b.size()) return false;
  for (const auto& [k, v] : a) {
    auto it = b.find(k);
    if (it == b.end() || it->second.index() != v.index()) return false;
    if (const float* f = std::get_if<float>(&v)) {
      float g = std::get<float>(it->second);
      if (!(*f == g || (std::isnan(*f) && std::isnan(g)))) return false;
    } else if (it->second != v) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzEngine fe;
  const std::string text(fuzzing::AsText(data, size));
  Values parsed;
  bool sound = true;
  try {
    parsed = engine::PrefsStore::Parse(text, "prefs.json");
  } catch (const engine::LoadError& e) {
    fuzzing::Refused(e, "prefs.json");
    sound = false;
  }
  if (sound) {
    Values again;
    try {
      again = engine::PrefsStore::Parse(engine::PrefsStore::Serialize(parsed), "prefs.json");
    } catch (const engine::LoadError& e) {
      fuzzing::Violation(std::string("a store that loads does not load again after a save: ") + e.what());
    }
    if (!SameValues(parsed, again)) fuzzing::Violation("a save and re-read changed the store's values");
  }

  const auto file = fuzzing::FuzzDataDir() / "store" / "prefs.json";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  engine::PrefsStore store(file);
  const Values& opened = store.values();
  if (sound) {
    if (!SameValues(opened, parsed)) fuzzing::Violation("opening the store gave other values than parsing it");
  } else {
    if (std::filesystem::exists(file)) fuzzing::Violation("a corrupt store was left in place");
    if (!opened.empty()) fuzzing::Violation("a corrupt store without a backup did not start empty");
  }
  return 0;
}
