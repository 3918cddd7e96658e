/*
 * Tracks the state of an app-open unit without showing anything: Init leads from None to Inited,
 * Load to Ready, and Show always refuses.
 */
#include "game/ads/max/AppAppLovinAdAppOpen.h"

#include "engine/core/Log.h"
#include "game/ads/max/MaxUnitSupport.h"

namespace kestrel {

bool AppAppLovinAdAppOpen::Init() {
  if (_state != eAppOpenState::None) return false;
  _state = eAppOpenState::Inited;
  engine::Log::Warning("IronSource AppOpen Ads is not supported.");
  return true;
}

bool AppAppLovinAdAppOpen::Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) {
  // Load needs a prior Init and stays refused after Dispose; from Ready it may run again with a
  // new id.
  if (_state == eAppOpenState::None || _state == eAppOpenState::Loading || _state == eAppOpenState::Dispose)
    return false;
  _adUnitId = adUnitId;
  _adEvents = std::move(adEvents);
  _state = eAppOpenState::Ready;
  return true;
}

bool AppAppLovinAdAppOpen::ReLoad() {
  switch (_state) {
    case eAppOpenState::None:
    case eAppOpenState::Inited:
    case eAppOpenState::Loading:
    case eAppOpenState::Dispose: return false;
    default:
      // Load stored the id, so a blank one means there is nothing to repeat.
      if (max_detail::IsBlank(_adUnitId)) return false;
      return Load(_adUnitId, _adEvents);
  }
}

bool AppAppLovinAdAppOpen::Show() {
  engine::Log::Error("IronSource AppOpen Ads is not supported.");
  return false;
}

}  // namespace kestrel
