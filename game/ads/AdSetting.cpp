/*
 * Implements a small map from ad format to unit setting as a linear scan over a vector.
 */
#include "game/ads/AdSetting.h"

#include <algorithm>

namespace kestrel {

bool UnitSettingDictionary::TryAdd(AD_TYPE type, UnitSetting unit) {
  if (ContainsKey(type)) return false;
  _entries.emplace_back(type, std::move(unit));
  return true;
}

const UnitSetting* UnitSettingDictionary::Find(AD_TYPE type) const {
  for (const Entry& e : _entries)
    if (e.first == type) return &e.second;
  return nullptr;
}

UnitSetting* UnitSettingDictionary::Find(AD_TYPE type) {
  for (Entry& e : _entries)
    if (e.first == type) return &e.second;
  return nullptr;
}

void UnitSettingDictionary::Set(AD_TYPE type, UnitSetting unit) {
  // Overwriting in place keeps the entry's position: replacing a Banner that stands first leaves
  // it first.
  if (UnitSetting* u = Find(type)) {
    *u = std::move(unit);
    return;
  }
  _entries.emplace_back(type, std::move(unit));
}

bool UnitSettingDictionary::Remove(AD_TYPE type) {
  auto it = std::find_if(_entries.begin(), _entries.end(), [type](const Entry& e) { return e.first == type; });
  if (it == _entries.end()) return false;
  // Later entries shift down, so their order holds, but pointers obtained earlier from Find may no
  // longer be valid.
  _entries.erase(it);
  return true;
}

}  // namespace kestrel
