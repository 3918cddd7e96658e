#include "game/ads/max/AppAppLovinAdAppOpen.h"

#include "engine/core/Log.h"
#include "game/ads/max/MaxUnitSupport.h"

namespace kestrel {

bool AppAppLovinAdAppOpen::Init() {
  if (state_ != eAppOpenState::None) return false;
  state_ = eAppOpenState::Inited;
  engine::Log::Warning("IronSource AppOpen Ads is not supported.");
  return true;
}

bool AppAppLovinAdAppOpen::Load(const std::string& adUnitId, std::shared_ptr<AppAdAppOpenAdEvents> adEvents) {
  if (state_ == eAppOpenState::None || state_ == eAppOpenState::Loading || state_ == eAppOpenState::Dispose)
    return false;
  _adUnitId = adUnitId;
  _adEvents = std::move(adEvents);
  state_ = eAppOpenState::Ready;
  return true;
}

bool AppAppLovinAdAppOpen::ReLoad() {
  switch (state_) {
    case eAppOpenState::None:
    case eAppOpenState::Inited:
    case eAppOpenState::Loading:
    case eAppOpenState::Dispose: return false;
    default:
      if (max_detail::IsBlank(_adUnitId)) return false;
      return Load(_adUnitId, _adEvents);
  }
}

bool AppAppLovinAdAppOpen::Show() {
  engine::Log::Error("IronSource AppOpen Ads is not supported.");
  return false;
}

}  // namespace kestrel
