/*
 * Reads the ad settings from a JSON text resource in one blocking step and, for editor tooling,
 * writes a default one. StartLoad resolves, reads and parses the file, and stores the result only
 * once parsing has succeeded. Failure is reported by exception and not through the flags, so a
 * caller that polls them must also catch.
 */
#include "game/ads/ResourcesAdSettingsLoader.h"

#include <fstream>

#include "engine/assets/LoadError.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/ads/AdSettingDataUtil.h"

namespace kestrel {

// The lookups append the extension themselves, so it is cut off here. A FileName without a
// directory, such as "a.json", gives just "a" with no leading slash.
std::string ResourcesAdSettingsLoader::ResourcePath() const {
  std::filesystem::path p(FileName);
  std::string dir = p.parent_path().generic_string();
  std::string stem = p.stem().generic_string();
  return dir.empty() ? stem : dir + "/" + stem;
}

std::filesystem::path ResourcesAdSettingsLoader::FilePath() const {
  return engine::CurrentResources().root() / FileName;
}

bool ResourcesAdSettingsLoader::NeedToCreateFile() {
  try {
    engine::CurrentResources().ResolveOrThrow(ResourcePath(), {".json", ".txt", ""});
    return false;
  } catch (const engine::LoadError&) {
    return true;
  }
}

void ResourcesAdSettingsLoader::CreateFile(const AdSettingData& defaultSetting) {
  const std::filesystem::path file = FilePath();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw engine::LoadError(file.string() + ": cannot be written");
  out << ToJsonText(AdSettingDataUtil::Serialize(defaultSetting));
  if (!out) throw engine::LoadError(file.string() + ": write failed");
}

void ResourcesAdSettingsLoader::StartLoad() {
  engine::Resources& res = engine::CurrentResources();
  const std::string path = ResourcePath();
  // Read the file directly rather than through the asset cache: a retry must see the file again.
  const std::filesystem::path file = res.ResolveOrThrow(path, {".json", ".txt", ""});
  const std::string text = res.ReadFileOrThrow(file);
  AdSettingParseResult parsed = ParseAdSettingData(text, FileName);
  if (!parsed.ok()) throw engine::LoadError(parsed.error);
  for (const std::string& w : parsed.warnings) engine::Log::Warning(w);
  // Nothing is stored before this point, so a throw above keeps the data and flags of an earlier
  // successful load.
  _data = std::move(*parsed.raw);
  _adSettingData = std::move(parsed.data);
  _isLoaded = true;
  _isSuccessLoaded = true;
}

}  // namespace kestrel
