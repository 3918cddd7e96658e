/*
 * Keeps ad unit settings in a vector searched linearly by format, with TryAdd and Set keeping each
 * format unique.
 */
#include "game/ads/AdSetting.h"

#include <algorithm>

namespace kestrel {

bool UnitSettingDictionary::TryAdd(AD_TYPE type, UnitSetting unit) {
  if (ContainsKey(type)) return false;
  entries_.emplace_back(type, std::move(unit));
  return true;
}

const UnitSetting* UnitSettingDictionary::Find(AD_TYPE type) const {
  for (const Entry& e : entries_)
    if (e.first == type) return &e.second;
  return nullptr;
}

UnitSetting* UnitSettingDictionary::Find(AD_TYPE type) {
  for (Entry& e : entries_)
    if (e.first == type) return &e.second;
  return nullptr;
}

// An existing entry is overwritten in place and so keeps its position in the order.
void UnitSettingDictionary::Set(AD_TYPE type, UnitSetting unit) {
  if (UnitSetting* u = Find(type)) {
    *u = std::move(unit);
    return;
  }
  entries_.emplace_back(type, std::move(unit));
}

// Later entries move down, so pointers obtained from Find must not be kept across this call.
bool UnitSettingDictionary::Remove(AD_TYPE type) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [type](const Entry& e) { return e.first == type; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

}  // namespace kestrel
