#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/AdEnums.h"

namespace kestrel {

/// The ad network's ad unit id for one format.
struct UnitSetting {
  std::string id;
  bool operator==(const UnitSetting&) const = default;
};

/// Unit settings keyed by format, kept in insertion order (the file is written in that order).
class UnitSettingDictionary {
 public:
  using Entry = std::pair<AD_TYPE, UnitSetting>;

  /// Adds `type` → `unit`; false (nothing changed) when the format is already present.
  bool TryAdd(AD_TYPE type, UnitSetting unit);
  /// The unit setting of `type`, or null.
  const UnitSetting* Find(AD_TYPE type) const;
  UnitSetting* Find(AD_TYPE type);
  bool ContainsKey(AD_TYPE type) const { return Find(type) != nullptr; }
  /// Sets or replaces the entry of `type` (a new one goes last).
  void Set(AD_TYPE type, UnitSetting unit);
  bool Remove(AD_TYPE type);
  std::size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  auto begin() const { return _entries.begin(); }
  auto end() const { return _entries.end(); }
  bool operator==(const UnitSettingDictionary&) const = default;

 private:
  std::vector<Entry> _entries;
};

/// One platform's ad setting. Shared by reference: a copy is made only by AdSettingUtil::CloneSetting.
class AdSetting {
 public:
  std::string IronSourceId;
  std::string AppLovinSdkKey;  // carried by the record only; nothing reads, fills or copies it
  UnitSettingDictionary UnitSettings;
  std::string LineAppId;
  bool SkipGDPRForm = false;  // skip the consent form; the manager then reports consent as not required
  bool IronSourceTestSuiteEnable = false;
};
using AdSettingPtr = std::shared_ptr<AdSetting>;

/// The release settings per platform.
class AdSettingData {
 public:
  AdSettingPtr RelSettingAndroid;
  AdSettingPtr RelSettingIOS;
};
using AdSettingDataPtr = std::shared_ptr<AdSettingData>;

}  // namespace kestrel
